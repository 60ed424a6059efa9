#!/usr/bin/python3
"""Validates JSON files against a JSON Schema (draft 2020-12), for the
page tests: validate_json.py SCHEMA FILE...

The schema itself is checked first.  Every error of every file is printed,
one a line, with where in the document it lies; the exit status is 0 when
all files are valid, 1 when one is not, 2 when jsonschema is missing.
Runs with Debian's python3 and python3-jsonschema."""

import json
import sys

try:
    import jsonschema
except ImportError:
    print("validate_json: python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(2)


def main(argv):
    with open(argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    bad = 0
    for path in argv[2:]:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: /{where}: {error.message}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
