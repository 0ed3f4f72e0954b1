// Measures the browser build in headless Chromium on a 390x844 phone
// viewport (software WebGL), against the targets of the browser build:
//   - bytes transferred by a first visit (gzip), target under 3 MB
//   - cold load to the first drawn frame on 127.0.0.1, target under 3 s
//   - the work time of each frame during level 230's play, 600 frames:
//     median (target under 8 ms) and worst
//
//   node bench/web/measure.mjs          (after bash scripts/web.sh)
//
// Prints one JSON object and writes it to build-web/bench.json.
import {writeFileSync} from 'node:fs';
import path from 'node:path';

import {launch, newPhone, probe, repo, serve, waitForGame, waitForState} from '../../tests/web/phone.mjs';

function quantile(sorted, q) {
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

const {server, url} = await serve();
const browser = await launch();
const result = {};
try {
  // Cold loads: a new profile each time (no HTTP cache, no service worker).
  const loads = [];
  let transfer = 0;
  for (let i = 0; i < 3; ++i) {
    const {context, page, cdp} = await newPhone(browser);
    await cdp.send('Network.enable');
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
    await page.goto(url);
    await waitForGame(page);
    loads.push(await page.evaluate(() => window.inkFirstFrameMs));
    await page.waitForTimeout(500);
    transfer = Math.max(transfer, bytes);
    await context.close();
  }
  loads.sort((a, b) => a - b);
  result.firstFrameMs = {median: loads[1], worst: loads[2], runs: loads};
  result.firstVisitTransferBytes = transfer;

  // Level 230 with its hint drawn by the page's script, 600 frames of play.
  const {context, page} = await newPhone(browser);
  await page.goto(`${url}?level=230&draw=hint`);
  await waitForGame(page);
  await waitForState(page, (s) => s.state === 'PLAYING', 30000);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    Module.inkFrameTimes = [];
    const intervals = [];
    let last = performance.now();
    function tick(now) {
      intervals.push(now - last);
      last = now;
      if (Module.inkFrameTimes.length >= 600) {
        resolve({work: Module.inkFrameTimes.slice(0, 600), intervals});
      } else {
        requestAnimationFrame(tick);
      }
    }
    requestAnimationFrame(tick);
  }));
  const state = await probe(page, 'state');
  await context.close();
  const work = [...frames.work].sort((a, b) => a - b);
  const gaps = [...frames.intervals].sort((a, b) => a - b);
  result.level230 = {
    frames: work.length,
    state: state.state,
    workMs: {median: quantile(work, 0.5), p95: quantile(work, 0.95), worst: work[work.length - 1]},
    displayIntervalMs: {median: quantile(gaps, 0.5), p95: quantile(gaps, 0.95), worst: gaps[gaps.length - 1]},
  };
} finally {
  await browser.close();
  server.close();
}
console.log(JSON.stringify(result, null, 2));
writeFileSync(path.join(repo, 'build-web/bench.json'), JSON.stringify(result, null, 2) + '\n');
