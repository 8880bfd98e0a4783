// A collector for the analytics client on the loopback address: it checks
// each request's signature (base64 HMAC-SHA256 of the gzip body) and its
// gzip, answers init and events, and keeps what it received.
import http from "node:http";
import crypto from "node:crypto";
import zlib from "node:zlib";

// Resolves to { url, events, requests, problems, close }. The first
// failEvents events requests are answered 503 (the collector is away).
export function collector(gameKey, secretKey, { failEvents = 0 } = {}) {
  const state = { events: [], requests: [], problems: [] };
  const cors = {
    "Access-Control-Allow-Origin": "*",
    "Access-Control-Allow-Methods": "POST",
    "Access-Control-Allow-Headers": "Authorization, Content-Type, Content-Encoding",
  };
  const server = http.createServer((req, res) => {
    if (req.method === "OPTIONS") { res.writeHead(204, cors).end(); return; }
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const body = Buffer.concat(chunks);
      const answer = (status, json) =>
        res.writeHead(status, { ...cors, "Content-Type": "application/json" }).end(JSON.stringify(json));
      const path = new URL(req.url, "http://x").pathname;
      state.requests.push(path);
      const expected = crypto.createHmac("sha256", secretKey).update(body).digest("base64");
      if (req.headers.authorization !== expected) {
        state.problems.push(`${path}: signature ${req.headers.authorization} is not ${expected}`);
        return answer(401, {});
      }
      if (req.headers["content-encoding"] !== "gzip") state.problems.push(`${path}: not marked gzip`);
      let json;
      try {
        json = JSON.parse(zlib.gunzipSync(body).toString("utf8"));
      } catch (e) {
        state.problems.push(`${path}: the body is not gzipped JSON (${e.message})`);
        return answer(400, {});
      }
      if (path === `/v2/${gameKey}/init`) return answer(200, { enabled: true, server_ts: Math.floor(Date.now() / 1000), flags: [] });
      if (path === `/v2/${gameKey}/events` && Array.isArray(json) && failEvents > 0) {
        failEvents--;
        return answer(503, {});
      }
      if (path === `/v2/${gameKey}/events` && Array.isArray(json)) {
        state.events.push(...json);
        return answer(200, {});
      }
      state.problems.push(`unexpected request ${path}`);
      return answer(404, {});
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => {
    resolve({ ...state, url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() });
  }));
}
