// Static file server for the web build, on the loopback interface only.
//
//   node web/tools/serve.mjs [--port N] --root DIR [--root DIR ...]
//
// A request is looked up in each root in turn, so the hand-written page shell (web/) and the
// build output (build/web-release/web/: the pages, the programs, the worker) are served side by
// side without a staging copy. Only
// files directly inside a root are served. Port 0
// picks a free port. The address is printed once the server has answered a request of its own.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { pathToFileURL } from "node:url";

const MIME_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  // Streaming compilation of WebAssembly requires exactly this type.
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".txt": "text/plain; charset=utf-8",
};

// What every answer may load and run: only files of this site, and WebAssembly compiled from
// them. The pages carry the same policy in a meta tag (web/README.md says what a page that
// brings an ad network's adBreak must add).
export const CONTENT_SECURITY_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// Scripts served as service workers.
const SERVICE_WORKERS = new Set(["service-worker.js"]);

// The file that answers urlPath, or null. A site is flat: only files directly inside a root
// are served, so nothing of web/'s tests, tools or node_modules, and no path that climbs out
// (.., encoded or not), is ever reachable.
function resolveFile(roots, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const name = decoded === "/" || decoded === "" ? "index.html" : decoded.replace(/^\//, "");
  if (!/^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name) || name.includes("..")) return null;
  for (const root of roots) {
    const full = path.join(root, name);
    try {
      if (fs.statSync(full).isFile()) return full;
    } catch {
      // not in this root
    }
  }
  return null;
}

// Starts serving; resolves to { server, port, url } once a request to "/" has been answered.
export async function startServer({ roots, port = 0 }) {
  const absoluteRoots = roots.map((r) => path.resolve(r));
  const server = http.createServer((request, response) => {
    if (request.method !== "GET" && request.method !== "HEAD") {
      response.writeHead(405, { Allow: "GET, HEAD" }).end();
      return;
    }
    const urlPath = new URL(request.url, "http://localhost").pathname;
    const file = resolveFile(absoluteRoots, urlPath);
    if (!file) {
      response.writeHead(404, { "Content-Type": "text/plain; charset=utf-8" }).end("not found\n");
      return;
    }
    const type = MIME_TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream";
    const size = fs.statSync(file).size;
    const headers = {
      "Content-Type": type,
      "Content-Length": size,
      // A developer's server: always the files just built (and a worker checked at each visit).
      "Cache-Control": "no-cache",
      "Content-Security-Policy": CONTENT_SECURITY_POLICY,
    };
    // A service worker must come as JavaScript; this header lets it control the whole site
    // whatever folder it is served from.
    if (SERVICE_WORKERS.has(path.basename(file))) headers["Service-Worker-Allowed"] = "/";
    response.writeHead(200, headers);
    if (request.method === "HEAD") {
      response.end();
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", resolve);
  });
  const actualPort = server.address().port;
  const url = `http://127.0.0.1:${actualPort}/`;
  const answer = await fetch(url, { method: "HEAD" });
  if (!answer.ok && answer.status !== 404) {
    server.close();
    throw new Error(`server at ${url} answered ${answer.status}`);
  }
  return { server, port: actualPort, url };
}

function parseArguments(argv) {
  const options = { port: 8080, roots: [] };
  for (let i = 0; i < argv.length; i++) {
    const argument = argv[i];
    const value = argv[i + 1];
    if (argument === "--port" && value !== undefined) {
      options.port = Number(value);
      i++;
    } else if (argument === "--root" && value !== undefined) {
      options.roots.push(value);
      i++;
    } else {
      throw new Error(`unknown argument: ${argument}`);
    }
  }
  if (!Number.isInteger(options.port) || options.port < 0 || options.port > 65535) {
    throw new Error("--port wants a number from 0 to 65535");
  }
  if (options.roots.length === 0) throw new Error("at least one --root is needed");
  return options;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  let options;
  try {
    options = parseArguments(process.argv.slice(2));
  } catch (error) {
    console.error(`serve: ${error.message}`);
    console.error("usage: node serve.mjs [--port N] --root DIR [--root DIR ...]");
    process.exit(2);
  }
  try {
    const { url } = await startServer(options);
    console.log(`serving the game at ${url} (the sandbox at ${url}sandbox.html) — Ctrl+C stops`);
  } catch (error) {
    console.error(`serve: ${error.message}`);
    process.exit(1);
  }
  for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => process.exit(0));
}
