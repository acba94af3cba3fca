// Figures of the browser build, printed as lines of text: download sizes (raw and gzipped)
// of what the first frame needs and of the whole site, time to first frame from the network
// and from the service worker's cache, and frames per second with the app thread's share
// in a session at device pixel ratios 1 and 2. With --shots DIR it also saves screenshots.
// Usage: node figures.mjs SITE_DIR [--shots DIR]
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { start } from './serve.mjs';
import { PHONE, firstFrame, launch, onScreen, phonePage, run, touch, touchAt, until } from './phone.mjs';

const site = process.argv[2];
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
if (!site) {
  console.error('usage: node figures.mjs SITE_DIR [--shots DIR]');
  process.exit(2);
}

const files = (dir, base = '') => readdirSync(join(dir, base)).flatMap((f) => {
  const rel = base ? `${base}/${f}` : f;
  return statSync(join(dir, rel)).isDirectory() ? files(dir, rel) : [rel];
});
const size = (list) => list.reduce((a, f) => {
  const b = readFileSync(join(site, f));
  return { raw: a.raw + b.length, gz: a.gz + gzipSync(b, { level: 9 }).length };
}, { raw: 0, gz: 0 });
const mb = (n) => `${(n / 1e6).toFixed(2)} MB`;
const first = ['index.html', 'stillpoint.js', 'stillpoint.wasm', 'stillpoint.data'];
for (const f of [...first, 'sounds/']) {
  const s = size(f.endsWith('/') ? files(site).filter((x) => x.startsWith(f)) : [f]);
  console.log(`size ${f.padEnd(16)} ${String(s.raw).padStart(9)} B raw, ${String(s.gz).padStart(9)} B gzipped`);
}
const f1 = size(first), all = size(files(site));
console.log(`size before the first frame: ${mb(f1.raw)} raw, ${mb(f1.gz)} gzipped`);
console.log(`size of the whole site:      ${mb(all.raw)} raw, ${mb(all.gz)} gzipped`);

const server = await start(site, 0);
const url = `http://127.0.0.1:${server.address().port}/?seed=7&ads=none&now=2026-03-05T10:00:00`;
const median = (a) => a.slice().sort((x, y) => x - y)[Math.floor(a.length / 2)];

// Time to first frame: a fresh profile each time from the network; then reloads, which the
// service worker answers from its cache.
const net = [], cached = [];
for (let i = 0; i < 3; i++) {
  const { browser, close } = await launch();
  const page = await phonePage(browser);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  net.push(await firstFrame(page, 10000));
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (let j = 0; j < 3; j++) {
    await page.reload({ waitUntil: 'domcontentloaded' });
    cached.push(await firstFrame(page, 10000));
  }
  await close();
}
console.log(`first frame from the network: median ${median(net).toFixed(0)} ms of ${net.map((t) => t.toFixed(0)).join(', ')}`);
console.log(`first frame from the cache:   median ${median(cached).toFixed(0)} ms of ${cached.map((t) => t.toFixed(0)).join(', ')}`);

// Frame rate in the white-light meditation (the busiest screen) and on the main menu.
async function measure(page, what) {
  const a = await page.evaluate(() => window.stillpoint.stats());
  await new Promise((r) => setTimeout(r, 5000));
  const b = await page.evaluate(() => window.stillpoint.stats());
  const secs = (b.elapsed_ms - a.elapsed_ms) / 1000;
  const fps = (b.drawn - a.drawn) / secs;
  const share = (b.busy_ms - a.busy_ms) / (b.elapsed_ms - a.elapsed_ms) * 100;
  console.log(`${what}: ${fps.toFixed(1)} fps, app thread ${share.toFixed(1)}% busy`);
}
for (const dpr of [1, 2]) {
  const viewport = { ...PHONE, deviceScaleFactor: dpr };
  const { browser, close } = await launch();
  const page = await phonePage(browser, viewport);
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await firstFrame(page, 10000);
  await until(page, "the introduction", (st) => st.screen === "rm_help");
  if (shots && dpr === 2) await page.screenshot({ path: join(shots, 'web-intro.png') });
  await touchAt(page, 480, 1200, viewport);
  await onScreen(page, 'rm_main_menu');
  await new Promise((r) => setTimeout(r, 500));
  if (shots && dpr === 2) await page.screenshot({ path: join(shots, 'web-main-menu.png') });
  await measure(page, `main menu at pixel ratio ${dpr}`);
  await touch(page, 'btn_med_menu', viewport);
  await onScreen(page, 'rm_med_menu');
  await touch(page, 'btn_med_white_light', viewport);
  await onScreen(page, 'rm_meditation');
  await new Promise((r) => setTimeout(r, 3000));
  if (shots && dpr === 2) await page.screenshot({ path: join(shots, 'web-meditation.png') });
  await measure(page, `meditation at pixel ratio ${dpr}`);
  if (shots && dpr === 2) {
    await run(page, 'key back');
    await onScreen(page, 'rm_med_menu');
    await run(page, 'key back');
    await onScreen(page, 'rm_main_menu');
    await run(page, 'key back');
    await page.waitForFunction(() => document.body.classList.contains('closed'));
    await page.screenshot({ path: join(shots, 'web-closing-card.png') });
  }
  await close();
}
server.closeAllConnections();
server.close();
