// Drives a bridge process with the official MCP client over its standard streams and prints
// what it saw as one JSON object. Usage: node mcp_sdk_client.cjs SDK_FOLDER SCENARIO PROGRAM
// [ENV_JSON]; the bridge gets exactly the environment ENV_JSON gives.
const path = require('node:path');
const { createRequire } = require('node:module');

const [sdkFolder, scenario, program, envJson] = process.argv.slice(2);
const sdk = createRequire(path.join(sdkFolder, 'node_modules', 'index.js'));
const { Client } = sdk('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = sdk('@modelcontextprotocol/sdk/client/stdio.js');
const env = JSON.parse(envJson || '{}');

async function open(clientInfo) {
  const transport = new StdioClientTransport({ command: program, args: ['--mcp'], env, stderr: 'pipe' });
  let stderr = '';
  transport.stderr.on('data', (chunk) => { stderr += chunk.toString(); });
  let negotiated = null;
  transport.setProtocolVersion = (v) => { negotiated = v; };
  const client = new Client(clientInfo, { capabilities: {} });
  await client.connect(transport);
  return { client, transport, stderr: () => stderr, negotiated: () => negotiated };
}

// The process's exit code once the client has closed its input.
function exitCode(transport) {
  return new Promise((resolve) => {
    const child = transport._process;
    if (child.exitCode !== null) resolve(child.exitCode);
    else child.on('exit', (code) => resolve(code));
  });
}

async function product() {
  const s = await open({ name: 'sdk-test', version: '1.0.0' });
  const out = {
    negotiated: s.negotiated(),
    serverInfo: s.client.getServerVersion(),
    capabilities: s.client.getServerCapabilities(),
    instructions: s.client.getInstructions(),
  };
  out.tools = (await s.client.listTools()).tools;
  out.ping = await s.client.ping();
  out.adjust = await s.client.callTool({ name: 'Adjust', arguments: {} });
  out.appStatus = await s.client.callTool({ name: 'app_status', arguments: {} });
  const exited = exitCode(s.transport);
  await s.client.close();
  out.exit = await exited;
  out.stderr = s.stderr();
  return out;
}

async function app() {
  const out = {};
  const a = await open({ name: 'sdk-name', title: 'Titled Assistant', version: '1.0.0' });
  out.titled = await a.client.callTool({ name: 'app_status', arguments: {} });
  out.data = await a.client.callTool({ name: 'get_photo', arguments: { id: 7 } });
  out.error = await a.client.callTool({ name: 'search_photos', arguments: { text: 'x' } });
  // The held call waits in the app while the list is asked for and answered.
  const order = [];
  const held = a.client.callTool({ name: 'tag_photos', arguments: { ids: [1] } })
    .then((r) => { order.push('call'); return r; });
  await a.client.listTools().then(() => order.push('list'));
  out.held = await held;
  out.order = order;
  await a.client.close();
  const b = await open({ name: 'named-only', version: '1.0.0' });
  out.named = await b.client.callTool({ name: 'app_status' });
  await b.client.close();
  out.stderr = a.stderr() + b.stderr();
  return out;
}

async function other() {
  const s = await open({ name: 'sdk-test', version: '1.0.0' });
  const out = { appStatus: await s.client.callTool({ name: 'app_status', arguments: {} }) };
  await s.client.close();
  out.stderr = s.stderr();
  return out;
}

const scenarios = { product, app, other };
scenarios[scenario]().then(
  (out) => { process.stdout.write(JSON.stringify(out)); process.exit(0); },
  (e) => { process.stdout.write(JSON.stringify({ failure: String(e && e.stack || e) })); process.exit(0); });
