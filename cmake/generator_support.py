"""What the code generators share: reading their tab-separated data files, the C++ keywords a
generated name must avoid, C++ string literals, and writing a generated file only when it changes."""

CPP_KEYWORDS = frozenset({
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
})


def rows(path):
    """Returns (line number, fields) for every row of a .tsv file, skipping blank and "#" lines."""
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            out.append((number, line.split("\t")))
    return out


def with_alt(base, seen):
    """Returns `base`, or base + "Alt<n>" for its n-th occurrence (n ≥ 2), counting in `seen`."""
    seen[base] = seen.get(base, 0) + 1
    return base if seen[base] == 1 else f"{base}Alt{seen[base]}"


def cpp_string(text):
    """A C++ string literal of `text` (backslashes and double quotes escaped)."""
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_if_changed(path, content):
    """Writes `content` to `path` unless the file already holds it (so nothing rebuilds needlessly)."""
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)
