// Headless Chromium as a phone, driving the browser build of the app: shared by the browser
// test and the figures script.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const ANDROID_UA = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                   'Chrome/120.0.0.0 Mobile Safari/537.36';

export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), 'stillpoint-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
                // As on a phone, sound may start only after a touch.
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: false,  // given as --headless above, with the other flags
    ignoreDefaultArgs: ['--enable-automation'],
    args,
    defaultViewport: null,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export async function phonePage(browser, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setUserAgent(ANDROID_UA);
  await page.setViewport(viewport);
  page.on('pageerror', (e) => console.error(`page error: ${e.message}`));
  // Headless Chromium lets sound start without a gesture; a phone does not. Contexts start
  // suspended and resume only after a real touch, click or key (the test's own page calls
  // count as gestures to Chromium, so trusted input events are tracked instead).
  await page.evaluateOnNewDocument(() => {
    let touched = false;
    for (const t of ['touchstart', 'touchend', 'mousedown', 'keydown'])
      window.addEventListener(t, (e) => { if (e.isTrusted) touched = true; }, true);
    const Real = window.AudioContext;
    window.AudioContext = window.webkitAudioContext = class extends Real {
      constructor(...a) {
        super(...a);
        super.suspend();
      }
      resume() { return touched ? super.resume() : Promise.reject(new Error('no gesture yet')); }
    };
  });
  return page;
}

// One script-driver command through the page's test hook; JSON lines come back parsed.
export async function run(page, line) {
  const out = await page.evaluate((l) => window.stillpoint.run(l), line);
  return JSON.parse(out);
}

// Waits until the app has drawn its first frame; milliseconds since navigation began.
export async function firstFrame(page, timeout = 5000) {
  await page.waitForFunction(() => window.stillpoint && window.stillpoint.firstFrameAt() > 0, { timeout, polling: 20 });
  return page.evaluate(() => window.stillpoint.firstFrameAt());
}

// Polls `state` until pred(state) holds.
export async function until(page, what, pred, timeout = 8000) {
  const end = Date.now() + timeout;
  let s = null;
  while (Date.now() < end) {
    s = await run(page, 'state');
    if (pred(s)) return s;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`timed out waiting for ${what}; last screen ${s && s.screen}`);
}

export const onScreen = (page, name, timeout) => until(page, `screen ${name}`, (s) => s.screen === name, timeout);

// Page (CSS) coordinates of a point in screen units: the view fills the canvas.
export function toPage(state, x, y, viewport) {
  const g = state.global;
  return { x: (x - g.view_x) / g.view_w * viewport.width, y: (y - g.view_y) / g.view_h * viewport.height };
}

// A real touch (touchstart/touchend) on an instance of `object` in the current screen.
export async function touch(page, object, viewport = PHONE) {
  const s = await run(page, 'state');
  const inst = s.instances.find((i) => i.object === object);
  if (!inst) throw new Error(`no ${object} on ${s.screen}`);
  const p = toPage(s, inst.x, inst.y, viewport);
  await page.touchscreen.tap(p.x, p.y);
}

export async function touchAt(page, x, y, viewport = PHONE) {
  const p = toPage(await run(page, 'state'), x, y, viewport);
  await page.touchscreen.tap(p.x, p.y);
}
