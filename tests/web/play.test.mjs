// The browser build played as a phone would play it: level 1 won by drawing
// the winning line with a finger, the win panel's collect, a reload that
// keeps the progress, a visit without network; and the same level ending the
// same way in the browser as in the native game.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {gzipSync} from 'node:zlib';

import {drawByTouch, launch, newPhone, probe, repo, screenshot, serve, siteDir, tapByTouch, waitForGame,
        waitForState} from './phone.mjs';

let browser;
let server;
let url;

before(async () => {
  ({server, url} = await serve());
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

test('the first visit transfers under 3 MB gzip-compressed', () => {
  const sizes = JSON.parse(readFileSync(path.join(siteDir, 'sizes.json'), 'utf8'));
  assert.ok(sizes.firstVisitGzipBytes < 3e6, `first visit: ${sizes.firstVisitGzipBytes} bytes`);
  // The solver's report and the desktop reminders' icons stay out of the
  // page's assets: the packed files are listed in the loader, and neither is
  // among them.
  const loader = readFileSync(path.join(siteDir, 'inkshield.js'), 'utf8');
  assert.ok(loader.includes('"filename":"/assets/Levels/Level1.json"'), 'the loader lists the packed assets');
  assert.ok(!loader.includes('solver_report.json'), 'the solver report is packed into the page');
  assert.ok(!loader.includes('icon_large.png'), "the desktop reminders' icons are packed into the page");
});

// The paths the offline copy keeps, as the page asks for them: the files the
// build listed in the worker.
const SITE_FILES = (() => {
  const worker = readFileSync(path.join(siteDir, 'sw.js'), 'utf8');
  const files = JSON.parse(/const FILES = (\{[^}]*\});/.exec(worker)[1]);
  return Object.keys(files).map((f) => f.replace(/^\.?\/?/, '/')).sort();
})();

// The offline copy's caches in the page: {name: [paths]}.
async function offlineCaches(page) {
  return page.evaluate(async () => {
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    }
    return out;
  });
}

// How many times the server sent each path (queries left out) since `from`.
function requestsByPath(server, from = 0) {
  const counts = {};
  for (const s of server.sent.slice(from)) {
    const p = new URL(s.path, 'http://x').pathname;
    counts[p] = (counts[p] || 0) + 1;
  }
  return counts;
}

test('a cold first visit: the server sends each file once, at most 3 MB in all, and the game then plays offline',
     async () => {
       const own = await serve();
       const site = `http://127.0.0.1:${own.server.address().port}/`;
       const {context, page, log} = await newPhone(browser);
       try {
         await page.goto(site);
         await waitForGame(page);
         await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
         assert.equal(SITE_FILES.length, 8, SITE_FILES.join());
         assert.ok(SITE_FILES.includes('/') && SITE_FILES.includes('/inkshield.wasm'), SITE_FILES.join());
         const kept = Object.values(await offlineCaches(page));
         assert.equal(kept.length, 1, 'one version of the offline copy');
         assert.deepEqual(kept[0], SITE_FILES, 'the offline copy holds the whole site');

         const counts = requestsByPath(own.server);
         const twice = Object.entries(counts).filter(([, n]) => n > 1);
         assert.deepEqual(twice, [], 'no file is requested twice');
         for (const f of [...SITE_FILES, '/sw.js']) assert.equal(counts[f], 1, `${f} is sent once`);
         const bytes = own.server.sent.reduce((sum, s) => sum + s.bytes, 0);
         assert.ok(own.server.sent.every((s) => s.status === 200), JSON.stringify(own.server.sent));
         // The bytes counted are the bodies sent: the gzip copies of the game.
         const sizes = JSON.parse(readFileSync(path.join(siteDir, 'sizes.json'), 'utf8'));
         assert.ok(bytes >= sizes['inkshield.wasm'].gzip + sizes['inkshield.data'].gzip, `${bytes} bytes counted`);
         assert.ok(bytes <= 3e6, `the first visit sent ${bytes} bytes`);
         console.log(`first visit: ${own.server.sent.length} answers, ${bytes} bytes`);

         // What the worker took from the page's downloads plays offline.
         await context.setOffline(true);
         await page.reload();
         await waitForGame(page);
         assert.equal((await probe(page, 'state')).scene, 'Splash');
       } catch (e) {
         console.log(log.slice(-20).join('\n'));
         throw e;
       } finally {
         await context.close();
         own.server.close();
       }
     });

test('a new build reaches a player who keeps the offline copy, and sends only what changed', async () => {
  const copy = mkdtempSync(path.join(os.tmpdir(), 'inkshield-site-'));
  cpSync(siteDir, copy, {recursive: true});
  const own = await serve(copy);
  const site = `http://127.0.0.1:${own.server.address().port}/`;
  const {context, page, log} = await newPhone(browser);
  try {
    await page.goto(site);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    const [before] = Object.keys(await offlineCaches(page));

    // The next build changes the page: its new hash and version in the worker.
    const html = readFileSync(path.join(copy, 'index.html'), 'utf8')
                     .replace('<title>Inkshield</title>', '<title>Inkshield</title><meta name="ink-build" content="next">');
    assert.ok(html.includes('ink-build'));
    let worker = readFileSync(path.join(copy, 'sw.js'), 'utf8');
    const hash = createHash('sha256').update(html).digest('hex');
    const next = worker.replace(/"\.\/": "[0-9a-f]{64}"/, `"./": "${hash}"`)
                     .replace(/const VERSION = "[0-9a-f]+"/, 'const VERSION = "next"');
    assert.notEqual(next, worker, 'the worker names its version and the page\'s hash');
    worker = next;
    for (const [name, text] of [['index.html', html], ['sw.js', worker]]) {
      writeFileSync(path.join(copy, name), text);
      writeFileSync(path.join(copy, name + '.gz'), gzipSync(text));
    }

    // The visit after the release finds the new worker; it takes over and
    // drops the old copy.
    await page.reload();
    const end = Date.now() + 60000;
    let caches;
    while (Date.now() < end) {
      caches = await offlineCaches(page);
      if (Object.keys(caches).join() === 'inkshield-next') break;
      await page.waitForTimeout(250);
    }
    assert.deepEqual(Object.keys(caches), ['inkshield-next'], `the new copy replaced ${before}`);
    assert.deepEqual(caches['inkshield-next'], SITE_FILES);
    await page.reload();
    await waitForGame(page);
    assert.equal(await page.evaluate(() => !!document.querySelector('meta[name="ink-build"]')), true,
                 'the next visit runs the new build');
    // The unchanged game was not downloaded again.
    const counts = requestsByPath(own.server);
    for (const f of ['/inkshield.wasm', '/inkshield.data', '/inkshield.js']) assert.equal(counts[f], 1, f);
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
    own.server.close();
    rmSync(copy, {recursive: true, force: true});
  }
});

// Answers the advert consent form and closes a full-screen advert, as a
// player would, when one is on screen. True when it tapped something.
async function dismissAdverts(page, cdp) {
  for (const name of ['ConsentAllowButton', 'AdCloseButton']) {
    const at = await probe(page, 'widget:' + name);
    if (at) {
      await tapByTouch(page, cdp, at);
      await page.waitForTimeout(300);
      return true;
    }
  }
  return false;
}

// Waits for the home screen (after the splash), answering the consent form
// and closing adverts as they come; returns the state it showed and where
// its play button is.
async function reachHome(page, cdp) {
  const start = Date.now();
  let home = null;
  while (!home && Date.now() < start + 60000) {
    await dismissAdverts(page, cdp);
    const s = await probe(page, 'state');
    if (s.scene === 'Home') home = s;
    else await page.waitForTimeout(300);
  }
  assert.ok(home, 'the splash hands over to the home screen');
  let button = null;
  const end = Date.now() + 20000;
  while (!button && Date.now() < end) {
    button = await probe(page, 'widget:PlayButton');
    if (!button) await page.waitForTimeout(200);
  }
  assert.ok(button, 'the home screen shows its play button');
  await page.waitForTimeout(800);  // the screen's fade-in
  return {home, button};
}

// Waits for the home screen and taps its play button until the level opens;
// returns the state the home screen showed.
async function playFromHome(page, cdp, shot) {
  const {home, button} = await reachHome(page, cdp);
  const end = Date.now() + 20000;
  if (shot) await screenshot(page, shot);
  while (Date.now() < end + 20000) {
    if ((await probe(page, 'state')).scene === 'Level') return home;
    if (await dismissAdverts(page, cdp)) continue;
    await tapByTouch(page, cdp, button);
    await page.waitForTimeout(700);
  }
  throw new Error('the play button never opened a level');
}

test('a slow first visit shows the loading screen, whose bar only moves forward, then the game', async () => {
  const {context, page, cdp, log} = await newPhone(browser);
  try {
    // About 3 Mbit/s: the first visit takes seconds, as on a phone's network.
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024});
    await page.goto(url);
    const seen = [];
    let shot = false;
    while (!(await page.evaluate(() => window.inkFirstFrameMs > 0))) {
      const now = await page.evaluate(() => ({
        pct: Number(document.getElementById('bar').getAttribute('aria-valuenow') || 0),
        text: document.getElementById('status').textContent,
      }));
      seen.push(now.pct);
      if (!shot && now.pct >= 20 && now.pct <= 80) {
        await screenshot(page, 'loading.png');
        shot = true;
        assert.match(now.text, /Loading… \d+%/);
      }
      assert.ok(seen.length < 1200, 'the game started within two minutes');
      await page.waitForTimeout(100);
    }
    assert.ok(shot, `the bar showed a value between 20 % and 80 % (saw ${[...new Set(seen)].join(', ')})`);
    for (let i = 1; i < seen.length; ++i) assert.ok(seen[i] >= seen[i - 1], `the bar went back at sample ${i}`);
    // The loading screen fades once the first frame is drawn.
    assert.equal(await page.evaluate(() => document.getElementById('loading').classList.contains('done')), true);
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

// Wins level 1 by drawing its hint with a finger, from the level's first
// frame, and collects until level 2 opens; returns the state then.
async function winLevel1ByTouch(page, cdp, shots) {
  let state = await waitForState(page, (s) => s.scene === 'Level' && s.state === 'DRAWING');
  assert.equal(state.level, 1);
  const goldBefore = state.gold;
  if (shots) await screenshot(page, 'level1.png');

  const hint = await probe(page, 'hint');
  assert.ok(hint.length >= 2, 'level 1 has a hint stroke');
  for (const [x, y] of hint) assert.ok(x >= 0 && x <= 390 && y >= 0 && y <= 844, `hint point ${x},${y} on screen`);
  await drawByTouch(page, cdp, hint);
  // The first touch starts the game's sound.
  assert.equal(await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state),
               'running');
  state = await waitForState(page, (s) => s.state !== 'DRAWING', 10000);
  assert.equal(state.state, 'PLAYING', 'the drawn line starts play');
  assert.ok(state.points >= 2, `the line has ${state.points} points`);

  state = await waitForState(page, (s) => s.state === 'FINISH' || s.state === 'GAMEOVER');
  assert.equal(state.state, 'FINISH', 'the dog survives');
  assert.ok(state.stars >= 1);

  // The win panel: tap collect once it takes taps, until the next level loads.
  let collect = null;
  let shot = false;
  const end = Date.now() + 30000;
  while (Date.now() < end) {
    state = await probe(page, 'state');
    if (state.level === 2) break;
    collect = (await probe(page, 'widget:_collectBtn')) || collect;
    if (collect && !shot && shots) {
      await page.waitForTimeout(1500);  // the panel's entrance and count-up
      await screenshot(page, 'win_panel.png');
      shot = true;
    }
    if (await dismissAdverts(page, cdp)) continue;
    if (collect) await tapByTouch(page, cdp, collect);
    await page.waitForTimeout(500);
  }
  assert.ok(collect, 'the win panel shows its collect button');
  state = await waitForState(page, (s) => s.level === 2 && s.scene === 'Level');
  const gold = state.gold;
  assert.ok(gold > goldBefore, `gold ${goldBefore} -> ${gold}`);
  assert.equal(state.store.CurrentLevel, 1);
  return {state, goldBefore};
}

test('level 1 is won by touch, and the reward survives a reload and a visit offline', async () => {
  const {context, page, cdp, log} = await newPhone(browser);
  try {
    await page.goto(url);
    await waitForGame(page);

    // The canvas fills the portrait viewport at the device's pixel density,
    // and the page neither scrolls nor zooms.
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return {w: r.width, h: r.height, pw: c.width, ph: c.height, sw: document.documentElement.scrollWidth,
              sh: document.documentElement.scrollHeight};
    });
    assert.deepEqual(layout, {w: 390, h: 844, pw: 1170, ph: 2532, sw: 390, sh: 844});

    // The splash, then the home screen, whose play button opens level 1.
    assert.equal((await probe(page, 'state')).scene, 'Splash');
    await screenshot(page, 'splash.png');
    await playFromHome(page, cdp, 'home.png');
    const won = await winLevel1ByTouch(page, cdp, true);
    let state = won.state;
    const gold = state.gold;
    await screenshot(page, 'level2.png');

    // Wait until IndexedDB holds the last commit, then come back.
    await page.evaluate(() => Module.inkPersist());
    await page.reload();
    await waitForGame(page);
    state = await playFromHome(page, cdp, 'home_after_reload.png');
    assert.equal(state.gold, gold, 'the gold is kept');
    state = await waitForState(page, (s) => s.scene === 'Level' && s.level !== null);
    assert.equal(state.level, 2, 'play resumes at level 2');
    assert.ok(state.store.StarLevel1 >= 1, 'level 1 keeps its stars');

    // Offline: the service worker serves the whole game.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    state = await playFromHome(page, cdp);
    state = await waitForState(page, (s) => s.scene === 'Level' && s.level !== null);
    assert.equal(state.level, 2, 'offline, the game still resumes at level 2');
    assert.equal(state.gold, gold);
  } catch (e) {
    console.log(log.slice(-40).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

test("the phone's back closes the game's panel and never leaves the page", async () => {
  const {context, page, cdp, log} = await newPhone(browser);
  try {
    await page.goto(url);
    await waitForGame(page);
    await reachHome(page, cdp);
    const address = page.url();
    // Open the world map with a finger, as a player does.
    const end = Date.now() + 20000;
    while (!(await probe(page, 'widget:CloseWorldMapButton')) && Date.now() < end) {
      if (await dismissAdverts(page, cdp)) continue;
      await tapByTouch(page, cdp, await probe(page, 'widget:WorldMapButton'));
      await page.waitForTimeout(700);
    }
    assert.ok(await probe(page, 'widget:CloseWorldMapButton'), 'the world map opened');
    await dismissAdverts(page, cdp);  // the interstitial a panel may bring
    // The back gesture: the map closes, the page stays.
    await page.goBack({waitUntil: 'commit', timeout: 5000}).catch(() => null);
    await page.waitForTimeout(700);
    assert.equal(page.url(), address);
    assert.equal(await probe(page, 'widget:CloseWorldMapButton'), null, 'the back closed the world map');
    // Twice more on the bare home screen, with no touch in between: nothing
    // happens there in a browser, and the game is still the page.
    for (let i = 0; i < 2; ++i) {
      await page.goBack({waitUntil: 'commit', timeout: 5000}).catch(() => null);
      await page.waitForTimeout(500);
    }
    assert.equal(page.url(), address);
    const state = await probe(page, 'state');
    assert.equal(state.scene, 'Home');
    assert.equal(await probe(page, 'widget:QuitPanel'), null, 'a browser tab never asks to quit');
    assert.ok(await probe(page, 'widget:PlayButton'), 'the home screen is still there');
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

// Game portals embed a game in an iframe of their own page, on their own
// address: there the game still takes the finger, starts its sound on the
// first touch and wins level 1. Its log reaches the console at each line's
// level, and a start without a configuration server logs no error.
test("inside a portal's iframe, touch draws the line, the sound starts and level 1 is won", async () => {
  // The portal: another site (localhost, where the game is 127.0.0.1).
  const portal = http.createServer((req, res) => {
    res.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'}).end(
        '<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">' +
        '<style>html, body {margin: 0; height: 100%} iframe {display: block; border: 0; width: 100%; ' +
        `height: 100%}</style><iframe src="${url}?level=1"></iframe>`);
  });
  await new Promise((resolve) => portal.listen(0, '127.0.0.1', resolve));
  const {context, page, cdp, log, consoleLines} = await newPhone(browser);
  try {
    await page.goto(`http://localhost:${portal.address().port}/games/inkshield`);
    let game = null;
    const end = Date.now() + 20000;
    while (!(game = page.frames().find((f) => f.url().startsWith(url))) && Date.now() < end) {
      await page.waitForTimeout(100);
    }
    assert.ok(game, 'the portal shows the game in its iframe');
    await waitForGame(game);
    let state = await waitForState(game, (s) => s.scene === 'Level' && s.state === 'DRAWING');
    assert.equal(state.level, 1);
    const hint = await probe(game, 'hint');
    assert.ok(hint.length >= 2);
    await drawByTouch(game, cdp, hint);
    assert.equal(await game.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state),
                 'running', 'the first touch in the iframe starts the sound');
    state = await waitForState(game, (s) => s.state !== 'DRAWING', 10000);
    assert.equal(state.state, 'PLAYING', 'the line drawn in the iframe starts play');
    state = await waitForState(game, (s) => s.state === 'FINISH' || s.state === 'GAMEOVER');
    assert.equal(state.state, 'FINISH', 'the dog survives');
    await screenshot(page, 'iframe_won.png');

    // The game's lines: info to console.info, warnings and errors to their own.
    const levels = {'[info]': 'info', '[warning]': 'warning', '[error]': 'error'};
    const game_lines = consoleLines.filter((l) => /^\[(info|warning|error)\] /.test(l.text));
    assert.ok(game_lines.some((l) => l.text === '[info] FetchDataAsync'), 'the log reaches the console');
    for (const l of game_lines) assert.equal(l.type, levels[l.text.split(' ')[0]], l.text);
    assert.deepEqual(game_lines.filter((l) => l.type === 'error').map((l) => l.text), [],
                     'a start logs no error');
    assert.ok(!log.some((l) => l.includes('Fetch failed!')), 'no fetch failure without a configuration server');
  } catch (e) {
    console.log(log.slice(-40).join('\n'));
    throw e;
  } finally {
    await context.close();
    portal.close();
  }
});

// Opens another tab of the same browser profile on the game.
async function openTab(context) {
  const page = await context.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  const cdp = await context.newCDPSession(page);
  await page.goto(url);
  await waitForGame(page);
  return {page, cdp, log};
}

test('two tabs: one owns the save, the other shows it and never writes an older copy over it', async () => {
  const {context, page, cdp, log} = await newPhone(browser);
  let b;
  try {
    await page.goto(url);
    await waitForGame(page);
    // Tab B opens before the win and holds the progress as it was then.
    b = await openTab(context);
    assert.equal(await page.evaluate(() => Module.inkSaveOwner), true, 'the first tab owns the save');
    assert.equal(await b.page.evaluate(() => Module.inkSaveOwner), false, 'the second tab does not');
    assert.ok(b.log.some((l) => l.includes('progress is not saved')), 'the second tab says it does not save');

    // Tab A wins level 1, and its save reaches IndexedDB.
    await playFromHome(page, cdp);
    const {state: won} = await winLevel1ByTouch(page, cdp, false);
    await page.evaluate(() => Module.inkPersist());
    assert.ok(won.store.StarLevel1 >= 1 && won.store.UnlockLevel === 1, JSON.stringify(won.store));
    // The first saved win asks the browser to keep the progress.
    await page.waitForFunction(() => Module.inkProgressKept !== undefined, null, {timeout: 10000});

    // Tab B answers the consent form and plays on: its own older copy.
    const bHome = await playFromHome(b.page, b.cdp);
    assert.equal(bHome.store.StarLevel1, undefined, 'tab B shows the progress it loaded');
    await b.page.evaluate(() => Module.inkPersist());
    assert.equal(await b.page.evaluate(() => Module.inkProgressKept), undefined, 'tab B asks nothing');

    // A fresh tab shows tab A's win.
    const c = await openTab(context);
    const fresh = await playFromHome(c.page, c.cdp);
    assert.equal(fresh.gold, won.gold, 'the gold of the win is kept');
    assert.ok(fresh.store.StarLevel1 >= 1, 'level 1 keeps its stars');
    assert.equal(fresh.store.UnlockLevel, 1, 'level 2 stays open');

    // Tab A closes: tab B, first in line, reloads what A saved and saves from
    // then on; tab C still waits.
    await page.close();
    await b.page.waitForFunction(() => Module.inkSaveOwner === true, null, {timeout: 20000});
    const taken = await waitForState(b.page, (s) => s.store.StarLevel1 >= 1, 20000);
    assert.equal(taken.store.UnlockLevel, 1);
    assert.equal(await c.page.evaluate(() => Module.inkSaveOwner), false);
  } catch (e) {
    console.log(log.slice(-40).join('\n'));
    if (b) console.log(b.log.slice(-40).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

test('the game follows a rotation: the canvas refills the screen and the view stays a centred portrait', async () => {
  const {context, page, log} = await newPhone(browser);
  try {
    await page.goto(url + '?level=1');
    await waitForGame(page);
    await waitForState(page, (s) => s.scene === 'Level' && s.state === 'DRAWING');
    const views = [
      {width: 844, height: 390, name: 'landscape'},
      {width: 390, height: 844, name: 'portrait'},
    ];
    for (const v of views) {
      await page.setViewportSize({width: v.width, height: v.height});
      // The largest 9:16 rect, centred.
      const vh = Math.min(v.height, v.width * 16 / 9), vw = vh * 9 / 16;
      const x0 = (v.width - vw) / 2, y0 = (v.height - vh) / 2;
      const end = Date.now() + 10000;
      let size, hint;
      while (Date.now() < end) {
        size = await page.evaluate(() => [canvas.width, canvas.height]);
        hint = await probe(page, 'hint');
        if (size[0] === v.width * 3 && hint.every(([x]) => x >= x0 - 1 && x <= x0 + vw + 1)) break;
        await page.waitForTimeout(100);
      }
      assert.deepEqual(size, [v.width * 3, v.height * 3], `${v.name}: canvas pixels`);
      for (const [x, y] of hint) {
        assert.ok(x >= x0 - 1 && x <= x0 + vw + 1 && y >= y0 - 1 && y <= y0 + vh + 1, `${v.name}: ${x},${y} in the view`);
      }
      await screenshot(page, `rotated_${v.name}.png`);
    }
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

test("the game's web GET requests go through the browser's fetch", async () => {
  const {context, page, log} = await newPhone(browser);
  try {
    await page.goto(url);
    await waitForGame(page);
    const cases = [
      {path: 'sizes.json', expect: {ok: true, status: 200, error: ''}},
      {path: 'no-such-file.json', expect: {ok: false, status: 404, error: 'HTTP 404'}},
      // 1 MB of packed assets against the default 256 KB cap.
      {path: 'inkshield.data', expect: {ok: false, error: 'body larger than 262144 bytes'}},
      // Given up on while bytes still arrive: again and again, then a request
      // that must still come back whole (an abandoned transfer once wrote into
      // freed memory and broke the heap).
      {path: 'inkshield.data', expect: {ok: false, error: 'body larger than 262144 bytes'}},
      {path: 'inkshield.data', expect: {ok: false, error: 'body larger than 262144 bytes'}},
      {path: 'inkshield.data', expect: {ok: false, error: 'body larger than 262144 bytes'}},
      {path: 'sizes.json', expect: {ok: true, status: 200, error: ''}},
      {address: 'ftp://127.0.0.1/sizes.json', expect: {ok: false, status: 0, error: 'unsupported address'}},
    ];
    for (const c of cases) {
      const address = c.address || url + c.path;
      const id = await page.evaluate((a) => Module.ccall('ink_web_get', 'number', ['string'], [a]), address);
      let result = null;
      const end = Date.now() + 20000;
      while (!(result = await probe(page, 'web:' + id)) && Date.now() < end) await page.waitForTimeout(100);
      assert.ok(result, `${address}: the request ended`);
      for (const [key, value] of Object.entries(c.expect)) assert.equal(result[key], value, `${address}: ${key}`);
      if (c.expect.ok) assert.equal(result.bytes, readFileSync(path.join(siteDir, c.path)).length);
    }
    // The game plays on: its clock keeps running, frame after frame.
    const before = (await probe(page, 'state')).time;
    await page.waitForTimeout(1500);
    const after = (await probe(page, 'state')).time;
    assert.ok(after > before + 0.5, `the game's clock ran on after the requests (${before} s, then ${after} s)`);
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

// The page hidden (another tab, the phone's home screen) and shown again: the
// game's clock stands still while hidden and runs on once the page is back.
test('a hidden page holds the game still and it carries on when shown', async () => {
  const {context, page, log} = await newPhone(browser);
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  try {
    await page.goto(url);
    await waitForGame(page);
    await page.waitForTimeout(500);
    await setHidden(true);
    const held = (await probe(page, 'state')).time;
    await page.waitForTimeout(1500);
    // The animation frames go on here (the page is only said to be hidden).
    const still = (await probe(page, 'state')).time;
    assert.ok(Math.abs(still - held) < 0.02, `the clock stood still while hidden (${held} s, then ${still} s)`);
    await setHidden(false);
    await page.waitForTimeout(1500);
    const after = (await probe(page, 'state')).time;
    assert.ok(after > still + 0.5, `the clock ran on once shown (${still} s, then ${after} s)`);
  } catch (e) {
    console.log(log.slice(-20).join('\n'));
    throw e;
  } finally {
    await context.close();
  }
});

// The native game beside this browser build (scripts/test.sh passes it).
const nativeGame = process.env.INK_NATIVE_GAME || path.join(repo, 'build/inkshield');

test('a level played headless ends the same way in the browser as natively', {skip: !existsSync(nativeGame)},
     async () => {
       const cases = [
         {level: 1, seed: 7, input: 'draw=hint', args: ['--draw', 'hint']},
         {level: 230, seed: 3, input: 'draw=hint', args: ['--draw', 'hint']},
         {level: 4, seed: 11, input: 'tap', args: ['--tap']},
       ];
       for (const c of cases) {
         const dataDir = mkdtempSync(path.join(os.tmpdir(), 'inkshield-native-'));
         let native;
         try {
           native = JSON.parse(execFileSync(
               nativeGame,
               ['--headless', '--level', String(c.level), '--seed', String(c.seed), '--data-dir',
                dataDir, ...c.args],
               {encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}})
                                   .trim()
                                   .split('\n')
                                   .pop());
         } finally {
           rmSync(dataDir, {recursive: true, force: true});  // a run that failed leaves no folder either
         }
         const {context, page, log} = await newPhone(browser);
         try {
           await page.goto(`${url}?headless&level=${c.level}&seed=${c.seed}&${c.input}`);
           await page.waitForFunction(() => window.Module && Module.ccall, null, {timeout: 60000});
           const deadline = Date.now() + 120000;
           let line;
           while (!(line = log.find((l) => l.startsWith('{"scene"'))) && Date.now() < deadline) {
             await page.waitForTimeout(250);
           }
           assert.ok(line, `level ${c.level}: the browser run printed its outcome`);
           assert.deepEqual(JSON.parse(line), native, `level ${c.level}`);
         } finally {
           await context.close();
         }
       }
     });

// The saved progress a visit leaves: stars, the level reached, the current
// level and the gold.
function progressOf(state) {
  const kept = {gold: state.gold};
  for (const [k, v] of Object.entries(state.store)) {
    if (/^(StarLevel\d+|UnlockLevel|CurrentLevel)$/.test(k)) kept[k] = v;
  }
  return kept;
}

test('a #play= link opens its level after the splash, is won by touch and leaves the saved progress as it was',
     {skip: !existsSync(nativeGame)}, async () => {
       const code = execFileSync(nativeGame, ['--export-code', '3'],
                                 {encoding: 'utf8', env: {...process.env, ASAN_OPTIONS: 'detect_leaks=0'}})
                        .trim();
       assert.match(code, /^[A-Za-z0-9_-]+$/);
       const {context, page, cdp} = await newPhone(browser);
       try {
         // The player's own progress first: level 1 won.
         await page.goto(url);
         await waitForGame(page);
         await playFromHome(page, cdp, null);
         await winLevel1ByTouch(page, cdp, false);
         await page.evaluate(() => Module.inkPersist());
         const before = progressOf(await probe(page, 'state'));
         assert.ok(before.StarLevel1 >= 1, JSON.stringify(before));

         await page.goto('about:blank');
         await page.goto(`${url}#play=${code}`);
         await waitForGame(page);
         assert.equal((await probe(page, 'state')).scene, 'Splash');
         let state = await waitForState(page, (s) => s.scene === 'Level' && s.state === 'DRAWING');
         await screenshot(page, 'play_link.png');
         const proof = await probe(page, 'proof');
         assert.ok(proof.length >= 2, 'the level opened from the link has its proof stroke');
         await drawByTouch(page, cdp, proof);
         state = await waitForState(page, (s) => s.state === 'FINISH' || s.state === 'GAMEOVER');
         assert.equal(state.state, 'FINISH', 'the proof stroke wins the level from the link');
         await page.waitForTimeout(1500);
         await screenshot(page, 'play_link_won.png');

         // Back to the game as it was: the visit saved nothing.
         await page.goto('about:blank');
         await page.goto(url);
         await waitForGame(page);
         state = await waitForState(page, (s) => s.scene === 'Home' || s.scene === 'Splash');
         assert.deepEqual(progressOf(state), before);
       } finally {
         await context.close();
       }
     });
