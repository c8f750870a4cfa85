"""Raw JSON-RPC lines against a bridge process: usage mcp_raw_lines.py PROGRAM SCHEMAS.

Each case writes its lines to `PROGRAM --mcp` at once, closes the input and checks the exit
code and every line that came back; standard error must stay empty. Prints one line per
failure and exits 1 when there was any."""
import json
import sys
import subprocess

program = sys.argv[1]
with open(sys.argv[2], encoding="utf-8") as f:
    golden_schemas = json.load(f)
failures = []


def run(lines, raw=None):
    data = raw if raw is not None else "".join(line + "\n" for line in lines).encode()
    done = subprocess.run([program, "--mcp"], input=data, capture_output=True, timeout=60)
    if done.stderr:
        failures.append("standard error not empty: %r" % done.stderr[:200])
    out = done.stdout.decode()
    if out and not out.endswith("\n"):
        failures.append("output does not end with a line break: %r" % out[-100:])
    return done.returncode, [json.loads(line) for line in out.splitlines()]


def check(what, got, expected):
    if got != expected:
        failures.append("%s: got %r, expected %r" % (what, got, expected))


def initialize(version, id=0):
    return json.dumps({"jsonrpc": "2.0", "id": id, "method": "initialize",
                       "params": {"protocolVersion": version, "capabilities": {},
                                  "clientInfo": {"name": "raw", "version": "1"}}})


INITIALIZED = json.dumps({"jsonrpc": "2.0", "method": "notifications/initialized"})


def request(id, method, params=None):
    message = {"jsonrpc": "2.0", "id": id, "method": method}
    if params is not None:
        message["params"] = params
    return json.dumps(message)


# The input ends before a whole line: nothing is written and the handshake failed.
for raw in (b"", initialize("2025-11-25").encode()):
    code, answers = run(None, raw)
    check("input ending before a line: exit", code, 1)
    check("input ending before a line: output", answers, [])

# The version rule, and 0 after a completed handshake.
for asked, answered in (("2025-03-26", "2025-03-26"), ("2026-07-28", "2025-11-25"),
                        ("2025-13-01", "2025-11-25"), ("2024-11-05", "2024-11-05")):
    code, answers = run([initialize(asked), INITIALIZED])
    check("exit after handshake " + asked, code, 0)
    check("version for " + asked, [a["result"]["protocolVersion"] for a in answers], [answered])

# initialize answered but never confirmed: the handshake did not complete.
code, answers = run([initialize("2025-11-25")])
check("exit without initialized", code, 1)

# Before the handshake only initialize and ping are taken; anything else ends the process.
code, answers = run([request(1, "ping"), request(2, "tools/list"), initialize("2025-11-25")])
check("ping before initialize", answers[0], {"jsonrpc": "2.0", "id": 1, "result": {}})
check("tools/list before initialize: code", answers[1]["error"]["code"], -32600)
check("tools/list before initialize: answers", len(answers), 2)
check("tools/list before initialize: exit", code, 1)

# Methods not served, with the method as the message; ping under the newest version too.
newest = {"_meta": {"io.modelcontextprotocol/protocolVersion": "2026-07-28"}}
table = [("prompts/list", None), ("resources/list", None), ("logging/setLevel", {"level": "info"}),
         ("resources/read", None), ("tasks/get", None), ("subscriptions/listen", None),
         ("subscriptions/listen", newest), ("ping", newest), ("no/such", None)]
lines = [initialize("2025-06-18"), INITIALIZED]
lines += [request(i + 1, m, p) for i, (m, p) in enumerate(table)]
lines.append(request(100, "ping"))
lines.append(request(101, "server/discover"))
code, answers = run(lines)
check("method table exit", code, 0)
for (method, _), answer in zip(table, answers[1:]):
    check("answer to " + method, answer.get("error"), {"code": -32601, "message": method})
check("ping after 2025-06-18", answers[-2], {"jsonrpc": "2.0", "id": 100, "result": {}})
check("server/discover versions", answers[-1]["result"]["supportedVersions"],
      ["2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25", "2026-07-28"])

# A batch is answered as an array under 2025-03-26 and refused under the others.
batch = json.dumps([json.loads(request(1, "ping")), json.loads(INITIALIZED),
                    json.loads(request("two", "tools/list"))])
code, answers = run([initialize("2025-03-26"), INITIALIZED, batch])
check("batch answer ids", [a["id"] for a in answers[1]] if isinstance(answers[1], list) else answers[1],
      [1, "two"])
code, answers = run([initialize("2025-11-25"), INITIALIZED, batch])
check("batch under 2025-11-25", answers[1]["error"]["code"], -32600)
check("batch under 2025-11-25: id", answers[1]["id"], None)

# The tool list on the wire: ten tools, each schema with its members in the golden order.
code, answers = run([initialize("2025-11-25"), INITIALIZED, request(1, "tools/list", {"cursor": "c"})])
tools = answers[1]["result"]["tools"]
check("tool names", [t["name"] for t in tools], list(golden_schemas))
for tool in tools:
    check("schema of " + tool["name"], json.dumps(tool["inputSchema"]),
          json.dumps(golden_schemas[tool["name"]]))
    check("keys of " + tool["name"], list(tool), ["name", "title", "description", "inputSchema",
                                                  "annotations"])
check("tool list keys", list(answers[1]["result"]), ["tools"])

# A 2 MiB line is skipped to its end and answered with a parse error; the next line is served.
long_line = json.dumps({"jsonrpc": "2.0", "id": 9, "method": "ping", "params": {"x": "y" * (2 << 20)}})
code, answers = run([initialize("2025-11-25"), INITIALIZED, long_line, request(10, "ping")])
check("long line", (answers[1]["id"], answers[1]["error"]["code"]), (None, -32700))
check("after the long line", answers[2], {"jsonrpc": "2.0", "id": 10, "result": {}})
check("long line exit", code, 0)

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
