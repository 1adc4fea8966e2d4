"""Reading the catalogue data files (tab-separated rows) that the token and palette generators share."""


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
