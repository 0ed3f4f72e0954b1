// Serves the browser build's site on 127.0.0.1, sending the build's gzip
// copies to browsers that accept them.
//
//   node web/serve.mjs SITE_DIR [PORT]     (PORT 0: any free port)
//
// Prints "serving http://127.0.0.1:PORT/" once it listens. Only files inside
// SITE_DIR are served; only GET and HEAD are answered. Every answer carries a
// validator (ETag), so a browser asking again for a file it holds gets "304
// Not Modified" without the body.
//
// The server keeps a list of what it sent, server.sent: one {path, status,
// bytes} per answer, bytes being the body sent (gzip-compressed when it was).
import {createReadStream, promises as fs} from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// A file name carrying the hash of its content.
const IMMUTABLE = /\.[0-9a-f]{16}\.[A-Za-z0-9]+$/;

export function startServer(siteDir, port = 0, host = '127.0.0.1') {
  const root = path.resolve(siteDir);
  const sent = [];
  const server = http.createServer(async (req, res) => {
    let bodyBytes = 0;
    res.on('finish', () => sent.push({path: req.url, status: res.statusCode, bytes: bodyBytes}));
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(404).end();
      return;
    }
    let stat;
    try {
      stat = await fs.stat(file);
      if (!stat.isFile()) throw new Error('not a file');
    } catch {
      res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      // The service worker keeps the offline copy; the server always
      // answers with the newest build (a browser checks its copy against
      // the ETag before using it again). A file named by its content
      // ("icon-192.<16 hex digits>.png") never changes.
      'Cache-Control': IMMUTABLE.test(path.basename(file)) ? 'public, max-age=31536000, immutable' : 'no-cache',
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    let body = file;
    if (/\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      try {
        const packed = await fs.stat(file + '.gz');
        if (packed.isFile()) {
          body = file + '.gz';
          stat = packed;
          headers['Content-Encoding'] = 'gzip';
        }
      } catch {
        // no gzip copy: the file as it is
      }
    }
    // The copy sent (plain or gzip) and its build: a new build changes the
    // size or the time.
    const etag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${headers['Content-Encoding'] ? '-gz' : ''}"`;
    headers['ETag'] = etag;
    const asked = (req.headers['if-none-match'] || '').split(',').map((t) => t.trim().replace(/^W\//, ''));
    if (asked.includes(etag)) {
      delete headers['Content-Length'];
      res.writeHead(304, headers).end();
      return;
    }
    headers['Content-Length'] = stat.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    bodyBytes = stat.size;
    createReadStream(body).pipe(res);
  });
  server.sent = sent;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && import.meta.url === pathToFileURL(path.resolve(process.argv[1])).href) {
  const [siteDir, port] = process.argv.slice(2);
  if (!siteDir) {
    console.error('usage: node web/serve.mjs SITE_DIR [PORT]');
    process.exit(2);
  }
  const server = await startServer(siteDir, Number(port || 8765));
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
}
