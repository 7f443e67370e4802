// Spectrum of a recorded signal, for the sound tests: power per frequency bin of a
// Hann-windowed stretch, by a plain radix-2 FFT.
export function powerSpectrum(samples, rate) {
  let n = 1;
  while (n * 2 <= samples.length) n *= 2;
  const re = new Float64Array(n);
  const im = new Float64Array(n);
  for (let i = 0; i < n; i++) re[i] = samples[i] * (0.5 - 0.5 * Math.cos((2 * Math.PI * i) / (n - 1)));
  fft(re, im);
  const power = new Float64Array(n / 2);
  for (let k = 0; k < n / 2; k++) power[k] = re[k] * re[k] + im[k] * im[k];
  return { power, hz: rate / n };
}

function fft(re, im) {
  const n = re.length;
  for (let i = 1, j = 0; i < n; i++) {
    let bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      [re[i], re[j]] = [re[j], re[i]];
      [im[i], im[j]] = [im[j], im[i]];
    }
  }
  for (let len = 2; len <= n; len *= 2) {
    const step = (-2 * Math.PI) / len;
    for (let i = 0; i < n; i += len) {
      for (let k = 0; k < len / 2; k++) {
        const wr = Math.cos(step * k);
        const wi = Math.sin(step * k);
        const a = i + k;
        const b = a + len / 2;
        const tr = re[b] * wr - im[b] * wi;
        const ti = re[b] * wi + im[b] * wr;
        re[b] = re[a] - tr;
        im[b] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
      }
    }
  }
}

// The strongest frequency between lo and hi Hz, refined between bins.
export function peakHz({ power, hz }, lo, hi) {
  let best = Math.ceil(lo / hz);
  for (let k = best; k <= Math.floor(hi / hz); k++) if (power[k] > power[best]) best = k;
  const [a, b, c] = [power[best - 1], power[best], power[best + 1]].map(Math.log);
  return (best + (0.5 * (a - c)) / (a - 2 * b + c)) * hz;
}

// Share of the power below `f` Hz.
export function shareBelow({ power, hz }, f) {
  let below = 0;
  let all = 0;
  for (let k = 0; k < power.length; k++) {
    all += power[k];
    if (k * hz < f) below += power[k];
  }
  return below / all;
}

export function rms(samples) {
  let s = 0;
  for (const v of samples) s += v * v;
  return Math.sqrt(s / samples.length);
}
