// Init scripts that let a test hear the page: they run before its scripts and
// are never part of the shipped page.

// Remembers the node that the page connects to its audio output (the sound's
// master) and records what it plays.
export function tapAudioOutput() {
  const connect = AudioNode.prototype.connect;
  let tapped = null;
  AudioNode.prototype.connect = function connectWatched(to, ...rest) {
    if (to instanceof AudioDestinationNode) tapped = this;
    return connect.call(this, to, ...rest);
  };
  // Records `seconds` of the tapped node's output; resolves with the samples and rate.
  window.__recordOutput = (seconds) => new Promise((resolve, reject) => {
    if (!tapped) { reject(new Error('nothing connected to the output yet')); return; }
    const ac = tapped.context;
    const want = Math.round(seconds * ac.sampleRate);
    const samples = new Float32Array(want);
    let n = 0;
    const rec = ac.createScriptProcessor(4096, 1, 1);
    rec.onaudioprocess = (e) => {
      if (n === want) return;
      const input = e.inputBuffer.getChannelData(0);
      const take = Math.min(input.length, want - n);
      samples.set(input.subarray(0, take), n);
      n += take;
      if (n === want) {
        tapped.disconnect(rec);
        rec.disconnect();
        resolve({ rate: ac.sampleRate, samples: Array.from(samples) });
      }
    };
    connect.call(tapped, rec);
    connect.call(rec, ac.destination);
  });
}

// Runs in the page before its scripts: logs every cancel and every utterance given
// to the browser's speech synthesis, in order, in `window.__spoken`, and still
// passes them on.
export function watchSpeech() {
  const log = [];
  window.__spoken = log;
  const synth = window.speechSynthesis;
  const cancel = synth.cancel.bind(synth);
  const speak = synth.speak.bind(synth);
  synth.cancel = () => {
    log.push('cancel');
    cancel();
  };
  synth.speak = (u) => {
    log.push({ text: u.text, lang: u.lang, rate: u.rate });
    speak(u);
  };
}
