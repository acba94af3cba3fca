// The browser build on a phone-sized headless Chromium (412x915, pixel ratio 2, touch), as a
// new user meets it: first frame, touch, sound, install, stored settings, back, closing and
// starting again, offline. The cases run in order on one profile; after a failure the rest
// are skipped. Usage: node phone.test.mjs SITE_DIR
import assert from 'node:assert/strict';
import { start } from './serve.mjs';
import { PHONE, firstFrame, launch, onScreen, phonePage, run, touch, touchAt, until } from './phone.mjs';

const site = process.argv[2];
if (!site) {
  console.error('usage: node phone.test.mjs SITE_DIR');
  process.exit(2);
}
const FLAGS = '?seed=7&ads=none&now=2026-03-05T10:00:00';

let server = await start(site, 0);
const port = server.address().port;
const url = `http://127.0.0.1:${port}/${FLAGS}`;
const { browser, close } = await launch();
const page = await phonePage(browser);
const soundRequests = [];
page.on('requestfinished', (r) => {
  if (/\/sounds\/[^/]+\.ogg$/.test(r.url())) soundRequests.push({ url: r.url(), status: r.response()?.status() });
});
const cdp = await page.createCDPSession();

// Past the launch routing: the intro on a fresh profile, else the menu or the rate prompt.
const routed = (s) => ['rm_help', 'rm_main_menu', 'rm_rate_it'].includes(s.screen);
async function toMainMenu() {
  let s = await until(page, 'launch routing', routed);
  if (s.screen === 'rm_rate_it') {
    await run(page, 'key back');
    s = await onScreen(page, 'rm_main_menu');
  }
  return s;
}

const cases = [
  ['first frame within 5 s of opening the address', async () => {
    await page.goto(url, { waitUntil: 'domcontentloaded' });
    const ms = await firstFrame(page, 5000);
    assert.ok(ms < 5000, `first frame after ${ms} ms`);
    const s = await run(page, 'state');
    const dev = s.instances.find((i) => i.object === 'cam_view_reset');
    // The display is the canvas at the device's real pixels.
    assert.equal(dev.fields.disp_w, PHONE.width * 2);
    assert.equal(dev.fields.disp_h, PHONE.height * 2);
  }],

  ['the browser finds the app installable', async () => {
    await page.evaluate(() => navigator.serviceWorker.ready);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  }],

  ['sound waits for the first touch; a real tap leaves the intro and starts it', async () => {
    const s = await until(page, 'launch routing', routed);
    assert.equal(s.screen, 'rm_help', 'a fresh profile opens on the introduction');
    assert.equal(await page.evaluate(() => window.stillpoint.audioState()), 'suspended');
    await touchAt(page, 480, 1200);  // "Don't show this msg again"
    await onScreen(page, 'rm_main_menu');
    await page.waitForFunction(() => window.stillpoint.audioState() === 'running', { timeout: 3000 });
  }],

  ['a second finger is not the finger', async () => {
    const s = await run(page, 'state');
    const g = s.global;
    const at = (x, y) => ({ x: (x - g.view_x) / g.view_w * PHONE.width, y: (y - g.view_y) / g.view_h * PHONE.height });
    const b = s.instances.find((i) => i.object === 'btn_med_menu');
    const one = { ...at(480, 1500), id: 0 }, two = { ...at(b.x, b.y), id: 1 };
    const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
    await send('touchStart', [one]);
    await send('touchStart', [one, two]);
    await send('touchEnd', [one]);
    await send('touchEnd', []);
    await new Promise((r) => setTimeout(r, 500));
    assert.equal((await run(page, 'state')).screen, 'rm_main_menu', 'the second finger pressed a button');
  }],

  ['a touch on the main menu reaches the meditation menu', async () => {
    await touch(page, 'btn_med_menu');
    await onScreen(page, 'rm_med_menu');
  }],

  ['the browser\'s back is the back key', async () => {
    await page.evaluate(() => history.back());
    await onScreen(page, 'rm_main_menu');
    assert.ok(page.url().startsWith(url.split('?')[0]), 'still on the app');
  }],

  ['a turned phone keeps the screen\'s layout, scaled, and gets the new size at the next screen', async () => {
    const disp = (st) => st.instances.find((i) => i.object === 'cam_view_reset').fields;
    const turn = async (vp) => {
      await page.setViewport(vp);
      await page.waitForFunction((w) => document.getElementById('canvas').width === w, {}, vp.width * 2);
      await new Promise((r) => setTimeout(r, 100));
    };
    const turned = { ...PHONE, width: PHONE.height, height: PHONE.width };
    await turn(turned);
    const s = await run(page, 'state');
    assert.equal(s.screen, 'rm_main_menu');
    assert.deepEqual([disp(s).disp_w, disp(s).disp_h], [PHONE.width * 2, PHONE.height * 2]);
    const b = s.instances.find((i) => i.object === 'btn_med_menu');
    await run(page, `tap ${b.x} ${b.y}`);
    const menu = disp(await onScreen(page, 'rm_med_menu'));
    assert.deepEqual([menu.disp_w, menu.disp_h], [turned.width * 2, turned.height * 2]);
    await turn(PHONE);
    await run(page, 'key back');
    const back = disp(await onScreen(page, 'rm_main_menu'));
    assert.deepEqual([back.disp_w, back.disp_h], [PHONE.width * 2, PHONE.height * 2]);
  }],

  ['a session plays its music, fetched on first play, while the screen is kept awake', async () => {
    await touch(page, 'btn_med_menu');
    await onScreen(page, 'rm_med_menu');
    await touch(page, 'btn_med_white_light');
    const s = await onScreen(page, 'rm_meditation');
    const music = s.global.music;
    await until(page, `${music} playing`, (st) => st.sounds.some((v) => v.sound === music && v.loop));
    const fetched = () => soundRequests.some((r) => r.url.endsWith(`/sounds/${music}.ogg`) && r.status === 200);
    const end = Date.now() + 5000;
    while (!fetched() && Date.now() < end) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fetched(), `sounds/${music}.ogg fetched`);
    // Still playing after the file arrived and the play was restarted for real.
    await new Promise((r) => setTimeout(r, 300));
    const after = await run(page, 'state');
    assert.ok(after.sounds.some((v) => v.sound === music), 'music still playing');
    assert.equal(after.device.screen_sleep, false);
    await page.waitForFunction(() => window.stillpoint.wakeLock().held, { timeout: 3000 });
  }],

  ['a changed setting survives a reload', async () => {
    await run(page, 'key back');
    await onScreen(page, 'rm_med_menu');
    await touch(page, 'setting');
    const before = await onScreen(page, 'rm_settings');
    await touch(page, 'sel_mus_right');
    const changed = await until(page, 'music choice changed',
                                (s) => s.global.music_select !== before.global.music_select);
    await page.evaluate(() => window.stillpoint.settled());
    await page.reload({ waitUntil: 'domcontentloaded' });
    await firstFrame(page);
    const s = await toMainMenu();
    assert.equal(s.global.music_select, changed.global.music_select);
  }],

  ['ending the app shows the closing card, whose button starts it again', async () => {
    await toMainMenu();
    await run(page, 'key back');  // back on the main menu ends the app
    await page.waitForFunction(() => document.body.classList.contains('closed'), { timeout: 3000 });
    await Promise.all([page.waitForNavigation({ waitUntil: 'domcontentloaded' }), page.click('#again')]);
    await firstFrame(page);
    await until(page, 'launch routing', routed);
  }],

  ['with the network gone, a reload starts from the cache and the app sees no network', async () => {
    const closed = new Promise((ok) => server.close(ok));
    server.closeAllConnections();
    await closed;
    server = null;
    await page.setOfflineMode(true);
    // Newer Chromium keeps navigator.onLine apart from the request emulation.
    await cdp.send('Network.overrideNetworkState', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 })
      .catch(() => {});
    await page.reload({ waitUntil: 'domcontentloaded' });
    await firstFrame(page);
    assert.equal(await page.evaluate(() => navigator.onLine), false);
    // Without a network the launch screen shows its notice and stays.
    await until(page, 'the no-network notice', (s) => s.instances.some((i) => i.object === 'msg_no_internet'), 8000);
  }],
];

let passed = 0, failed = 0, skipped = 0;
for (const [name, fn] of cases) {
  if (failed) {
    skipped++;
    console.log(`skip  ${name}`);
    continue;
  }
  const t0 = Date.now();
  try {
    await fn();
    passed++;
    console.log(`ok    ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAIL  ${name}\n      ${String(e && e.stack || e).split('\n').slice(0, 4).join('\n      ')}`);
  }
}
await close();
if (server) server.close();
console.log(`browser: ${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed ? 1 : 0);
