// The page's half of the browser platform (platform/web/web.cpp), run inside stillpoint.js
// before the app starts: the app's flags from the address, its files in IndexedDB, the screen
// wake lock, long sounds fetched on first play, the browser's back as the back key, the
// closing card, and the test hook window.stillpoint.
(function () {
  'use strict';
  const page = {};
  window.stillpointPage = page;
  const canvas = document.getElementById('canvas');
  Module['canvas'] = canvas;

  // --- flags: ?seed=7&ads=none&now=2026-03-05T10:00:00&os=ios&offline
  const kept = new Set(['data-dir', 'headless', 'script', 'frames']);  // the page decides these
  const query = new URLSearchParams(location.search);
  const args = [];
  // (No destructuring here: Emscripten's JS minifier mangles it.)
  query.forEach((v, k) => {
    if (kept.has(k)) return;
    args.push('--' + k);
    if (v !== '') args.push(v);
  });
  if (!query.has('os')) {
    const apple = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
                  (navigator.platform === 'MacIntel' && navigator.maxTouchPoints > 1);
    args.push('--os', apple ? 'ios' : 'android');
  }
  if (!query.has('display')) {
    const dpr = window.devicePixelRatio || 1;
    const r = canvas.getBoundingClientRect();
    args.push('--display', Math.max(1, Math.round(r.width * dpr)) + 'x' + Math.max(1, Math.round(r.height * dpr)));
  }
  args.push('--data-dir', '/data');
  Module['arguments'] = args;

  let lastError = '';
  Module['printErr'] = (text) => { lastError = text; console.warn(text); };

  // --- stored files: /data lives in IndexedDB, loaded before main, pushed after each save.
  // Saves close together go out as one; one made during a push gets one more push after it.
  let timer = null, pushing = false, again = false, waiting = [];
  function push() {
    if (timer) { clearTimeout(timer); timer = null; }
    if (pushing) { again = true; return; }
    pushing = true;
    FS.syncfs(false, (err) => {
      pushing = false;
      if (err) console.warn('stillpoint: saving to IndexedDB failed', err);
      if (again) { again = false; push(); return; }
      if (!timer) { const w = waiting; waiting = []; w.forEach((f) => f()); }
    });
  }
  function saved() {
    if (pushing) again = true;
    else if (!timer) timer = setTimeout(push, 150);
  }
  // Resolves once every save so far is in IndexedDB.
  function settled() {
    if (!timer && !pushing) return Promise.resolve();
    return new Promise((resolve) => waiting.push(resolve));
  }
  // A save still waiting when the page goes away is pushed now.
  function pushPending() { if (timer || again) push(); }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') pushPending();
    else applyWakeLock();
  });
  window.addEventListener('pagehide', pushPending);

  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('stillpoint-data');
    FS.syncfs(true, (err) => {
      if (err) console.warn('stillpoint: reading IndexedDB failed', err);
      removeRunDependency('stillpoint-data');
    });
    // Every save ends in a rename of the finished file over the old one.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (String(to).startsWith('/data/')) saved();
      return r;
    };
  });

  // --- screen wake lock, held while the app keeps the screen awake
  let wantAwake = false, lock = null, asking = false;
  async function applyWakeLock() {
    if (wantAwake && !lock && !asking && navigator.wakeLock && document.visibilityState === 'visible') {
      asking = true;
      try {
        lock = await navigator.wakeLock.request('screen');
        lock.addEventListener('release', () => { lock = null; });
      } catch (e) {
        lock = null;
      }
      asking = false;
    }
    if (!wantAwake && lock) {
      const l = lock;
      lock = null;
      l.release();
    }
  }
  page.keepAwake = (on) => { wantAwake = !!on; applyWakeLock(); };

  // --- long sounds: fetched on first play (the service worker keeps them), then handed over
  const failed = new Set();
  page.fetchSound = (name) => {
    fetch('sounds/' + name + '.ogg')
      .then((r) => { if (!r.ok) throw new Error('HTTP ' + r.status); return r.arrayBuffer(); })
      .then((buf) => {
        if (!FS.analyzePath('/web/sounds').exists) FS.mkdirTree('/web/sounds');
        FS.writeFile('/web/sounds/' + name + '.ogg', new Uint8Array(buf));
        failed.delete(name);
        Module.ccall('stillpoint_sound_arrived', null, ['string'], [name]);
      })
      .catch((e) => { failed.add(name); console.warn('stillpoint: sound ' + name + ': ' + e.message); });
  };
  window.addEventListener('online', () => failed.forEach(page.fetchSound));

  // --- the browser's back (history, Android's back gesture) is the app's back key. The
  // entry it pops is pushed again at once; the first one waits for a touch, as browsers
  // skip entries a page adds before any.
  let running = false, guarded = false;
  function guard() {
    if (guarded || !running) return;
    guarded = true;
    history.pushState({ stillpoint: true }, '');
  }
  ['pointerdown', 'keydown'].forEach((t) => window.addEventListener(t, guard, true));
  window.addEventListener('popstate', () => {
    if (!running || !guarded) return;
    Module.ccall('stillpoint_back', null, [], []);
    history.pushState({ stillpoint: true }, '');
  });

  // --- start and end
  let firstFrameAt = 0;
  page.started = () => { running = true; };
  page.drew = () => { if (!firstFrameAt) firstFrameAt = performance.now(); };
  function showCard(text) {
    if (text) document.getElementById('card-text').textContent = text;
    document.body.classList.add('closed');
  }
  page.ended = () => {
    running = false;
    pushPending();
    showCard('');
  };
  document.getElementById('again').addEventListener('click', () => settled().then(() => location.reload()));
  // main returned without starting the loop: a bad flag in the address, or no canvas.
  Module['postRun'] = [].concat(Module['postRun'] || [], () => {
    if (!running && !document.body.classList.contains('closed')) showCard(lastError || 'The app could not start.');
  });

  // --- test hook: one script-driver command, the line it would print
  window.stillpoint = {
    run: (line) => Module.ccall('stillpoint_run', 'string', ['string'], [String(line)]),
    firstFrameAt: () => firstFrameAt,
    settled,
    stats: () => JSON.parse(Module.ccall('stillpoint_stats', 'string', [], [])),
    wakeLock: () => ({ wanted: wantAwake, held: !!lock }),
    audioState: () => (Module['SDL2'] && Module['SDL2'].audioContext) ? Module['SDL2'].audioContext.state : 'none',
  };
})();
