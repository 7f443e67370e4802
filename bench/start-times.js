// Start-up times of a page that runs the simulation module, each the median of
// fresh loads (the page server forbids caching, so every load fetches and
// compiles everything anew): navigation to the module's droneReady, to its first
// state (or, on the trainer page, to the loading card giving way), and to the
// first complete frame of the field on screen.

// Runs in the page before its own scripts. The page installs droneReady and
// droneState itself later; they are wrapped as they are set.
function watchStart() {
  const times = { ready: null, state: null, card: null, field: null };
  window.__start = times;
  for (const [name, key] of [['droneReady', 'ready'], ['droneState', 'state']]) {
    let current;
    Object.defineProperty(window, name, {
      configurable: true,
      get: () => current,
      set: (fn) => {
        current = typeof fn !== 'function' ? fn : function noted(text) {
          times[key] ??= performance.now();
          return fn.call(this, text);
        };
      },
    });
  }
  new MutationObserver((_, obs) => {
    if (document.getElementById('loading')?.classList.contains('hidden')) {
      times.card = performance.now();
      obs.disconnect();
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['class'] });
  // The module marks the frame in which it first draws the whole field; that
  // frame is on screen when the next one begins.
  new PerformanceObserver((list, obs) => {
    if (!list.getEntries().some((e) => e.name === 'simcore:field-drawn')) return;
    obs.disconnect();
    requestAnimationFrame(() => { times.field = performance.now(); });
  }).observe({ type: 'mark', buffered: true });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// Loads `url` `loads` times, each in a new page, and answers the medians in ms
// (rounded) with every load's figures. `card`: the page has a loading card, and
// its first state counts when the card is gone.
export async function startTimes(b, url, { loads = 5, card = false, viewport } = {}) {
  const runs = [];
  for (let i = 0; i < loads; i++) {
    const page = await b.newPage();
    if (viewport) await page.setViewportSize(viewport);
    await page.addInitScript(watchStart);
    await page.goto(`${b.base}${url}`);
    await page.waitForFunction((c) => window.__start.field !== null && (!c || window.__start.card !== null),
      card, { timeout: 120_000, polling: 50 });
    const t = await page.evaluate(() => window.__start);
    runs.push({ ready: t.ready, state: card ? t.card : t.state, field: t.field });
    await page.close();
  }
  const pick = (key) => runs.map((r) => Math.round(r[key]));
  return {
    ready_ms: median(pick('ready')),
    first_state_ms: median(pick('state')),
    field_ms: median(pick('field')),
    all: { ready: pick('ready'), first_state: pick('state'), field: pick('field') },
  };
}
