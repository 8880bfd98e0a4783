// Serves the browser build's folder on the loopback address, as the page is
// meant to be served: a file with a precompressed twin (NAME.br or NAME.gz,
// written by tools/web/publish.sh) goes out brotli- or gzip-encoded to a
// browser that takes that encoding,
// and every answer carries an ETag and asks the browser to check it again
// (Cache-Control: no-cache), so a new build is seen at once and an unchanged
// file costs a 304. Offline play comes from the page's service worker.
//
// usage: node tools/web/serve.mjs DIR [PORT]      (make serve-web)
// or import { serve } for the tests: serve(dir, port = 0) resolves to
// { url, port, close }; close() also ends the open connections, so the page
// is offline at once.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const TYPES = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
  ".webmanifest": "application/manifest+json", ".json": "application/json", ".rec": "text/plain",
};

// The encodings of the twins, the smaller first.
const TWINS = [["br", ".br"], ["gzip", ".gz"]];

function send(req, res, file) {
  const plain = fs.statSync(file);
  const accepted = (req.headers["accept-encoding"] || "").split(",").map((e) => e.trim().split(";")[0]);
  const twin = TWINS.find(([encoding, ext]) => accepted.includes(encoding) && fs.existsSync(file + ext) &&
    fs.statSync(file + ext).mtimeMs >= plain.mtimeMs);
  const body = twin ? file + twin[1] : file;
  const st = twin ? fs.statSync(body) : plain;
  const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${twin ? "-" + twin[0] : ""}"`;
  const headers = {
    "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
    "Cache-Control": "no-cache",
    "ETag": etag,
    "Vary": "Accept-Encoding",
  };
  if (twin) headers["Content-Encoding"] = twin[0];
  if (req.headers["if-none-match"] === etag) {
    res.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = st.size;
  res.writeHead(200, headers);
  if (req.method === "HEAD") res.end();
  else fs.createReadStream(body).pipe(res);
}

export function serve(dir, port = 0) {
  const root = path.resolve(dir);
  const sockets = new Set();
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (rel === "/empty") {  // a page of the same address without the game
      res.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>empty</title>");
      return;
    }
    const file = path.join(root, rel.endsWith("/") ? rel + "index.html" : rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    send(req, res, file);
  });
  server.on("connection", (s) => { sockets.add(s); s.on("close", () => sockets.delete(s)); });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const bound = server.address().port;
      resolve({
        url: `http://127.0.0.1:${bound}/`, port: bound,
        close: () => new Promise((done) => { server.close(done); for (const s of sockets) s.destroy(); }),
      });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [dir, port = "8080"] = process.argv.slice(2);
  if (!dir) {
    console.error("usage: serve.mjs DIR [PORT]");
    process.exit(2);
  }
  const server = await serve(dir, Number(port));
  console.log(`serve-web: ${server.url} (brotli or gzip where a .br or .gz twin is beside a file)`);
}
