// Driving the browser build like a phone: headless Chromium at 390x844 CSS
// pixels, device scale 3, touch. Shared by the browser tests and the web
// benchmark.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {chromium} from 'playwright-core';

import {startServer} from '../../web/serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const siteDir = process.env.INK_WEB_SITE || path.join(repo, 'build-web/site');
export const shotDir = process.env.INK_WEB_SHOTS || path.join(repo, 'build-web/screenshots');

// Chromium from a setting, else the first on PATH.
export function findChromium() {
  if (process.env.INK_CHROMIUM) return process.env.INK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$0"', name], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

export async function launch() {
  const executablePath = findChromium();
  if (!executablePath) throw new Error('no chromium on PATH (set INK_CHROMIUM)');
  return chromium.launch({
    executablePath,
    headless: true,
    args: [
      // This machine's network is closed: no background connections.
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      '--disable-quic',
      // WebGL in software, as on a machine without a GPU.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
    ],
  });
}

// Serves the site (or another copy of it) on a free port.
export async function serve(dir = siteDir) {
  if (!existsSync(path.join(dir, 'index.html'))) throw new Error(`no site in ${dir}: run bash scripts/web.sh`);
  const server = await startServer(dir, 0);
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

export async function newPhone(browser) {
  const context = await browser.newContext({
    viewport: {width: 390, height: 844},
    deviceScaleFactor: 3,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  const log = [];
  // The same lines with their console level ('info', 'warning', 'error', ...).
  const consoleLines = [];
  page.on('console', (m) => {
    log.push(m.text());
    consoleLines.push({type: m.type(), text: m.text()});
  });
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  const cdp = await context.newCDPSession(page);
  return {context, page, cdp, log, consoleLines};
}

// Waits for the game's first drawn frame.
export async function waitForGame(page, timeout = 60000) {
  await page.waitForFunction(() => window.inkFirstFrameMs > 0 && window.Module && Module.ccall, null, {timeout});
}

export async function probe(page, question) {
  return page.evaluate((q) => JSON.parse(Module.ccall('ink_probe', 'string', ['string'], [q])), question);
}

export async function nextFrame(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
}

async function touch(cdp, type, point) {
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: type === 'touchEnd' ? [] : [{x: point[0], y: point[1]}]});
}

// A finger tracing the page points: one move per frame, 6 CSS pixels apart.
export async function drawByTouch(page, cdp, points) {
  await touch(cdp, 'touchStart', points[0]);
  await nextFrame(page);
  let last = points[0];
  for (const p of points.slice(1)) {
    const steps = Math.max(1, Math.ceil(Math.hypot(p[0] - last[0], p[1] - last[1]) / 6));
    for (let i = 1; i <= steps; ++i) {
      await touch(cdp, 'touchMove', [last[0] + (p[0] - last[0]) * i / steps, last[1] + (p[1] - last[1]) * i / steps]);
      await nextFrame(page);
    }
    last = p;
  }
  await nextFrame(page);
  await touch(cdp, 'touchEnd', last);
}

export async function tapByTouch(page, cdp, point) {
  await touch(cdp, 'touchStart', point);
  await nextFrame(page);
  await nextFrame(page);
  await touch(cdp, 'touchEnd', point);
}

export async function screenshot(page, name) {
  mkdirSync(shotDir, {recursive: true});
  const file = path.join(shotDir, name);
  await page.screenshot({path: file});
  return file;
}

// Polls the game's state until `accept` takes it.
export async function waitForState(page, accept, timeout = 90000) {
  const end = Date.now() + timeout;
  let state;
  while (Date.now() < end) {
    state = await probe(page, 'state');
    if (accept(state)) return state;
    await page.waitForTimeout(200);
  }
  throw new Error('the game never reached the awaited state; last: ' + JSON.stringify(state));
}
