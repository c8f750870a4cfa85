// Drives this test program's bridge mode with the official MCP client, as an assistant does:
// two tag_photos calls, each answered by the user in the test's application. Prints both
// results as one JSON object. Usage: node ai_connect_sdk_client.cjs SDK_FOLDER PROGRAM ENV_JSON
// PHOTO_ID.
const path = require('node:path');
const { createRequire } = require('node:module');

const [sdkFolder, program, envJson, photoId] = process.argv.slice(2);
const sdk = createRequire(path.join(sdkFolder, 'node_modules', 'index.js'));
const { Client } = sdk('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = sdk('@modelcontextprotocol/sdk/client/stdio.js');

async function main() {
  const transport = new StdioClientTransport({
    command: program, args: ['--mcp'], env: JSON.parse(envJson), stderr: 'pipe',
  });
  let stderr = '';
  transport.stderr.on('data', (chunk) => { stderr += chunk.toString(); });
  const client = new Client({ name: 'SDK Assistant', version: '1.0.0' }, { capabilities: {} });
  await client.connect(transport);
  const id = Number(photoId);
  const opts = { timeout: 120000 };
  const out = {};
  out.allowed = await client.callTool(
    { name: 'tag_photos', arguments: { ids: [id], rating: 4 } }, undefined, opts);
  out.denied = await client.callTool(
    { name: 'tag_photos', arguments: { ids: [id], rating: 1 } }, undefined, opts);
  await client.close();
  out.stderr = stderr;
  return out;
}

main().then(
  (out) => { process.stdout.write(JSON.stringify(out)); },
  (e) => { process.stdout.write(JSON.stringify({ failure: String(e && e.stack || e) })); });
