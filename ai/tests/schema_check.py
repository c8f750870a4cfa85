"""Checks the tool argument schemas with the jsonschema package's 2020-12 validator.

Usage: schema_check.py FILE. FILE holds {"schemas": {tool: schema}, "cases": [{"tool": name,
"args": object}]}. Each schema must pass Draft202012Validator.check_schema; then one line per
case says "valid" or "invalid" for its arguments against its tool's schema.
"""
import json
import sys

from jsonschema import Draft202012Validator


def main():
    with open(sys.argv[1], "rb") as f:
        doc = json.loads(f.read().decode("utf-8"))
    validators = {}
    for name, schema in doc["schemas"].items():
        Draft202012Validator.check_schema(schema)
        validators[name] = Draft202012Validator(schema)
    print(f"schemas {len(validators)}")
    for case in doc["cases"]:
        ok = validators[case["tool"]].is_valid(case["args"])
        print("valid" if ok else "invalid")


if __name__ == "__main__":
    main()
