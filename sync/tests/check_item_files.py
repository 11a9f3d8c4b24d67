#!/usr/bin/env python3
"""Reads every item file below a folder with an independent reader (vobject)
and prints one line per item; exits 1 when a file does not parse."""
import pathlib
import sys

import vobject


def main(root):
    failed = False
    for path in sorted(pathlib.Path(root).rglob("*")):
        if path.suffix not in (".ics", ".vcf"):
            continue
        try:
            obj = vobject.readOne(path.read_text(encoding="utf-8"))
            if path.suffix == ".ics":
                inner = [c for c in obj.getChildren() if c.name in ("VEVENT", "VTODO", "VJOURNAL")]
                comp = inner[0]
                if hasattr(comp, "summary"):
                    title = comp.summary.value
                else:
                    title = ",".join(c for line in comp.contents["categories"] for c in line.value)
                print(f"{path.parent.name} {comp.name} {title}")
            else:
                kind = obj.kind.value if hasattr(obj, "kind") else "individual"
                print(f"{path.parent.name} VCARD {kind} {obj.fn.value}")
        except Exception as error:  # any failure of the reader is a bad file
            print(f"{path}: {error}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
