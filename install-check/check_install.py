#!/usr/bin/env python3
"""Checks that `cmake --install` gives the app as its programs expect to find it.

usage: check_install.py CMAKE BUILD_DIR SOURCE_DIR SVG_TO_PNG

1. Installs BUILD_DIR into a temporary prefix, as a packager does:
   `CMAKE --install BUILD_DIR --prefix PREFIX`.
2. The installed Vuriz.app holds everything the build's Vuriz.app holds, at the same place (the build
   folder is laid out as the installed app, so its programs run from there): data files byte for
   byte, programs executable, links naming what they name in the build.
3. The installed programs load the installed app's library and nothing of the build folder (the
   dynamic loader's list, LD_TRACE_LOADED_OBJECTS). No program's run path, installed or built, names
   the working folder (an empty or relative entry), as binutils' readelf reads it.
4. The installed widget host, notification host and catalogue program answer on copies of the demo's
   root (SOURCE_DIR/demo/system-root, the up-next lesson pictures read from SOURCE_DIR/demo/images)
   exactly as the build's do: the same answers, the same pictures, in Korean (the localization
   library and its bundle).
5. An SVG document from outside the app is drawn by the installed renderer program: SVG_TO_PNG (the
   kit's way of drawing one, `UIKit::ImageDecoding::renderVector`), placed in an extension's folder of
   the installed app, finds the renderer where the app's programs look for it (the app's Helpers
   folder) and draws the PNG the build's renderer draws, byte for byte (SVG_TO_PNG beside a link to
   the build's renderer); with the installed renderer moved away, it draws nothing.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile

APP = "Vuriz.app"
WIDGET_HOST = "PlugIns/VurizWidgetExtension.appex/VurizWidgetExtension"
NOTIFICATION_HOST = "PlugIns/VurizNotificationExtension.appex/VurizNotificationExtension"
CATALOGUE = "PlugIns/VurizDebugCatalogue.appex/VurizDebugCatalogue"
NOW = "2026-12-14T18:30:00+09:00"
RENDERER = "VurizVectorRenderer"
# The document from outside: a square with a soft-edged disc, so that a renderer drawing otherwise
# shows in its pixels.
SVG = ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" viewBox="0 0 120 120">'
       '<rect width="120" height="120" fill="#12ab34"/><circle cx="60" cy="60" r="41.5" fill="#f0c020"/>'
       '</svg>\n')

# binutils' readelf (scripts/bootstrap installs it) reads the programs' run paths.
READELF = shutil.which("readelf")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def listing(folder):
    """Returns {relative path: (kind, detail)} of everything under `folder`, links not followed."""
    result = {}
    for top, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(top, name)
            relative = os.path.relpath(path, folder)
            if os.path.islink(path):
                result[relative] = ("link", os.readlink(path))
            elif os.path.isdir(path):
                result[relative] = ("folder", None)
            else:
                with open(path, "rb") as file:
                    head = file.read(4)
                result[relative] = ("program" if head == b"\x7fELF" else "file", os.access(path, os.X_OK))
    return result


def check_layout(built, installed):
    want, have = listing(built), listing(installed)
    missing = []
    for relative, (kind, detail) in sorted(want.items()):
        if relative not in have:
            # A folder that is missing is told once, not with each thing in it.
            if not any(relative.startswith(folder + os.sep) for folder in missing):
                fail(f"{APP}/{relative} ({kind}) is not installed")
                missing.append(relative)
            continue
        got_kind, got_detail = have[relative]
        if got_kind != kind:
            fail(f"{APP}/{relative} is installed as a {got_kind}, built as a {kind}")
        elif kind == "link" and got_detail != detail:
            fail(f"{APP}/{relative} names {got_detail}, in the build {detail}")
        elif kind == "program" and not got_detail and not re.search(r"\.so(\.[0-9]+)*$", relative):
            # A shared library may be installed without the execute bit, as Debian's CMake does.
            fail(f"{APP}/{relative} is installed without being executable")
        elif kind == "file" and not files_equal(os.path.join(built, relative), os.path.join(installed, relative)):
            fail(f"{APP}/{relative} is installed with other contents than the build's")


def files_equal(first, second):
    with open(first, "rb") as a, open(second, "rb") as b:
        return a.read() == b.read()


def run_path(path):
    """Returns the run path of the ELF file at `path` as the loader reads it (DT_RUNPATH, else DT_RPATH),
    or None when it has none: from binutils' readelf, its dynamic section."""
    result = subprocess.run([READELF, "--dynamic", "--wide", path], env=dict(os.environ, LC_ALL="C"),
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        fail(f"readelf cannot read the dynamic section of {path}:\n{result.stderr}")
        return None
    entries = r"\((RUNPATH|RPATH)\) +Library (?:runpath|rpath): \[(.*)\]$"
    found = dict(re.findall(entries, result.stdout, re.MULTILINE))
    return found.get("RUNPATH", found.get("RPATH"))


def check_run_paths(app, build_dir, which):
    """Every program's run path names folders relative to its own, or absolute ones, never the working
    folder (an empty or relative entry); an installed one names nothing of the build folder."""
    for relative, (kind, _) in sorted(listing(app).items()):
        if kind != "program":
            continue
        path = run_path(os.path.join(app, relative))
        for entry in (path.split(":") if path is not None else []):
            if not entry.startswith(("/", "$ORIGIN")):
                fail(f"the {which} {APP}/{relative} has the run path {path!r}: the loader looks for its "
                     f"libraries in the working folder")
            elif which == "installed" and entry.startswith(build_dir + os.sep):
                fail(f"the installed {APP}/{relative} has the run path {path!r}, which names the build folder")


def check_loaded_libraries(build_dir, installed, programs):
    """Every library of ours an installed program loads is the installed app's."""
    build_dir = os.path.realpath(build_dir)
    for program in programs:
        path = os.path.join(installed, program)
        if not os.path.exists(path):
            continue  # told as not installed
        environment = dict(os.environ, LD_TRACE_LOADED_OBJECTS="1")
        environment.pop("LD_LIBRARY_PATH", None)
        result = subprocess.run([path], env=environment, capture_output=True, text=True, timeout=60)
        for line in result.stdout.splitlines():
            if "=>" not in line:
                continue
            name, _, rest = line.strip().partition(" => ")
            loaded = rest.split(" (")[0].strip()
            if "Vuriz" not in name and not loaded.startswith(build_dir):
                continue
            where = os.path.realpath(loaded) if os.path.exists(loaded) else loaded
            if not where.startswith(os.path.realpath(installed) + os.sep):
                fail(f"the installed {program} loads {name} from {loaded}, not from the installed app")


def sanitizer_options():
    """The sanitizers' options of this run, for a sanitized build's programs: without the leak check at
    their end, which the programs' own tests run and which would double what each run here costs."""
    options = {name: os.environ[name] for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH")
               if name in os.environ}
    options["ASAN_OPTIONS"] = ":".join(filter(None, [options.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return options


def draw_outside_svg(program, document, picture):
    """Runs SvgToPng `program` on `document`; returns (exit status, stderr, the PNG's bytes or None)."""
    if os.path.exists(picture):
        os.remove(picture)
    result = subprocess.run([program, document, picture], env=dict(os.environ, **sanitizer_options()),
                            capture_output=True, text=True, timeout=60)
    drawn = None
    if os.path.exists(picture):
        with open(picture, "rb") as file:
            drawn = file.read()
    return result.returncode, result.stderr, drawn


def check_outside_svg(built_app, installed_app, svg_to_png, scratch):
    document, picture = os.path.join(scratch, "outside.svg"), os.path.join(scratch, "outside.png")
    with open(document, "w", encoding="utf-8") as file:
        file.write(SVG)
    # The build's drawing: SvgToPng finds the build's renderer through a link beside it.
    beside = os.path.join(scratch, "build-draw")
    os.makedirs(beside)
    os.symlink(os.path.join(built_app, "Helpers", RENDERER), os.path.join(beside, RENDERER))
    status, errors, want = draw_outside_svg(shutil.copy(svg_to_png, beside), document, picture)
    if status != 0 or not want:
        fail(f"the build's renderer does not draw an SVG document from outside (exit {status}):\n{errors}")
        return
    # The installed app's: SvgToPng in an extension's folder finds the renderer in the app's Helpers.
    extension = os.path.join(installed_app, "PlugIns", "InstallCheck.appex")
    os.makedirs(extension)
    program = shutil.copy(svg_to_png, extension)
    renderer = os.path.join(installed_app, "Helpers", RENDERER)
    if not os.path.exists(renderer):
        fail("an SVG document from outside cannot be drawn in the installed app: it has no renderer program")
        return
    status, errors, drawn = draw_outside_svg(program, document, picture)
    if status != 0 or drawn is None:
        fail(f"an SVG document from outside is not drawn in the installed app (exit {status}):\n{errors}")
    elif drawn != want:
        fail("an SVG document from outside is drawn in the installed app otherwise than by the build's renderer")
    os.rename(renderer, renderer + ".away")
    try:
        status, _, drawn = draw_outside_svg(program, document, picture)
        if status == 0 or drawn is not None:
            fail("an SVG document from outside is drawn in the installed app without its renderer program: "
                 "the renderer was not the installed app's")
    finally:
        os.rename(renderer + ".away", renderer)


class Run:
    """One program's requests on a copy of the demo's root, in a folder of its own."""

    def __init__(self, app, source_dir, scratch, name, refusing_port):
        self.app, self.folder = app, os.path.join(scratch, name)
        self.root = os.path.join(self.folder, "system-root")
        shutil.copytree(os.path.join(source_dir, "demo", "system-root"), self.root, symlinks=True)
        # The user's own data, whatever the checkout's modes: writable by no one else.
        for top, _, _ in os.walk(self.root):
            os.chmod(top, 0o755)
        up_next = os.path.join(self.root, "AppGroups", "group.com.vuriz", "widget-up-next")
        with open(up_next, encoding="utf-8") as file:
            text = file.read()
        with open(up_next, "w", encoding="utf-8") as file:
            # The lesson pictures from the demo's copies of the image server's, as the demo reads them.
            images = "file://" + os.path.join(os.path.realpath(source_dir), "demo", "images") + "/"
            file.write(text.replace("https://images.vuriz.example/", images))
        shutil.copy(os.path.join(source_dir, "demo", "pushes", "lesson-reminder.json"), self.folder)
        self.environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.folder, "TMPDIR": self.folder,
            "VURIZ_SYSTEM_ROOT": self.root, "TZ": "Asia/Seoul", "LANG": "ko_KR.UTF-8", "LANGUAGE": "ko",
            "VURIZ_ANALYTICS_API_HOST": f"127.0.0.1:{refusing_port}/v1",
            "VURIZ_ANALYTICS_CDN_HOST": f"127.0.0.1:{refusing_port}/v1",
            "VURIZ_CUSTOMER_MESSAGING_TRACK_URL": f"http://127.0.0.1:{refusing_port}/track",
        }
        self.environment.update(sanitizer_options())

    def __call__(self, program, *arguments):
        if not os.path.exists(os.path.join(self.app, program)):
            return 127, b"", "no such program"
        result = subprocess.run([os.path.join(self.app, program), *arguments], cwd=self.folder, env=self.environment,
                                capture_output=True, timeout=120)
        # The answers name the root and the folder they were run in: the same for both runs once
        # those are named alike.
        answer = result.stdout.replace(self.folder.encode(), b"<folder>")
        # How long the notification host took to deliver differs from run to run.
        answer = re.sub(rb'("deliveredAfterSeconds" *: *)[0-9.]+', rb"\1<seconds>", answer)
        return result.returncode, answer, result.stderr.decode(errors="replace")

    def file(self, name):
        with open(os.path.join(self.folder, name), "rb") as file:
            return file.read()


# One request of each installed program; each is run by the build's program and the installed one.
# The up-next widget reads the app group and draws the lesson pictures, the extension's assets and
# texts of the localization library; a lesson reminder is recorded and its analytics queued.
REQUESTS = [
    ("the up-next widget", WIDGET_HOST,
     ["timeline", "--kind", "courseUpNext", "--family", "systemMedium", "--now", NOW, "--render", "up-next.png"],
     "up-next.png"),
    ("a lesson reminder", NOTIFICATION_HOST, ["--request-id", "reminder", "lesson-reminder.json"], None),
    ("the catalogue's list", CATALOGUE, ["list"], None),
]


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    cmake = sys.argv[1]
    if READELF is None:
        print("FAIL: no readelf on the PATH to read the programs' run paths (binutils; scripts/bootstrap "
              "installs it)", file=sys.stderr)
        return 1
    build_dir, source_dir, svg_to_png = (os.path.abspath(argument) for argument in sys.argv[2:])
    scratch = tempfile.mkdtemp(prefix="vuriz-install-check-")
    refusing = socket.socket(socket.AF_INET, socket.SOCK_STREAM)  # bound, never listening: refuses at once
    try:
        refusing.bind(("127.0.0.1", 0))
        prefix = os.path.join(scratch, "prefix")
        installed = subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], capture_output=True,
                                   text=True)
        if installed.returncode != 0:
            fail("cmake --install failed:\n" + installed.stdout + installed.stderr)
            return 1
        built_app, installed_app = os.path.join(build_dir, APP), os.path.join(prefix, APP)
        check_layout(built_app, installed_app)
        check_run_paths(built_app, build_dir, "build's")
        check_run_paths(installed_app, build_dir, "installed")
        check_loaded_libraries(build_dir, installed_app, [WIDGET_HOST, NOTIFICATION_HOST, CATALOGUE])

        port = refusing.getsockname()[1]
        runs = {which: Run(app, source_dir, scratch, which, port)
                for which, app in (("build", built_app), ("installed", installed_app))}
        for title, program, arguments, picture in REQUESTS:
            answers = {which: run(program, *arguments) for which, run in runs.items()}
            status, answer, errors = answers["installed"]
            if status != 0:
                fail(f"{title}: the installed {program} exited {status}:\n{errors}")
                continue
            if answers["build"][0] != 0:
                fail(f"{title}: the build's {program} exited {answers['build'][0]}:\n{answers['build'][2]}")
                continue
            if answer != answers["build"][1]:
                fail(f"{title}: the installed {program} answers\n{answer.decode(errors='replace')}\n"
                     f"where the build's answers\n{answers['build'][1].decode(errors='replace')}")
            if picture and runs["installed"].file(picture) != runs["build"].file(picture):
                fail(f"{title}: the installed {program} draws another picture than the build's")
        check_outside_svg(built_app, installed_app, svg_to_png, scratch)
    finally:
        refusing.close()
        shutil.rmtree(scratch, ignore_errors=True)
    if failures:
        print(f"{len(failures)} problems with the installed app", file=sys.stderr)
        return 1
    print("the installed app answers as the build's")
    return 0


if __name__ == "__main__":
    sys.exit(main())
