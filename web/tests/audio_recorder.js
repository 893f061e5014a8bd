// What a page really plays, seen from outside the program: a script run in the page
// before any of its own (puppeteer's evaluateOnNewDocument) wraps the browser's Web
// Audio and records
//   - every audio context made and each change of its state, and each resume() asked
//     for, with whether the page then had the user's activation (a tap or key);
//   - every buffer source started and stopped: when (the page's clock, ms), from where
//     in its buffer (seconds), the buffer's length, rate and channels, and its first
//     samples; when its `ended` event came; `heard`, when its own output first carried
//     sound (read as below, from an analyser of its own);
//   - what reaches the speakers: every node connected to a context's destination is also
//     connected to an analyser, which is read every few milliseconds; `loud` holds when
//     it first and last carried sound (a sample above -60 dB), how often, and `onsets`,
//     each time it did after a reading without;
//   - the page's taps and keys (pointerdown, pointerup, keydown): when they came (the
//     event's own time stamp, on the page's clock).
//
//   await tab.evaluateOnNewDocument(recordAudio);
//   const audio = await tab.evaluate(() => window.hororoAudioRecord);
export function recordAudio() {
  const record = {
    contexts: [],
    resumes: [],
    starts: [],
    stops: [],
    gestures: [],
    loud: { first: null, last: null, count: 0, onsets: [] },
  };
  window.hororoAudioRecord = record;
  const now = () => performance.now();
  for (const type of ["pointerdown", "pointerup", "keydown"])
    window.addEventListener(type, (event) => record.gestures.push({ type, time: event.timeStamp, key: event.key }), true);

  const Original = window.AudioContext;
  if (!Original) return;
  // Reads the analyser every 5 ms and calls `loud` with each reading's time and whether
  // it carried sound; stops when `loud` returns true.
  function watch(analyser, loud) {
    const samples = new Float32Array(analyser.fftSize);
    const timer = setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      let peak = 0;
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
      if (loud(now(), peak > 0.001)) clearInterval(timer);
    }, 5);
  }
  const analysers = new Map();
  function analyserOf(context) {
    let analyser = analysers.get(context);
    if (!analyser) {
      analyser = context.createAnalyser();
      analyser.fftSize = 256;
      analysers.set(context, analyser);
      let wasLoud = false;
      watch(analyser, (t, loud) => {
        if (loud) {
          if (record.loud.first === null) record.loud.first = t;
          if (!wasLoud) record.loud.onsets.push(t);
          record.loud.last = t;
          record.loud.count++;
        }
        wasLoud = loud;
        return false;
      });
    }
    return analyser;
  }

  class RecordedAudioContext extends Original {
    constructor(...args) {
      super(...args);
      const entry = { made: now(), sampleRate: this.sampleRate, states: [{ state: this.state, time: now() }] };
      record.contexts.push(entry);
      this.addEventListener("statechange", () => entry.states.push({ state: this.state, time: now() }));
    }
    resume() {
      record.resumes.push({ time: now(), active: navigator.userActivation ? navigator.userActivation.isActive : null });
      return super.resume();
    }
  }
  window.AudioContext = RecordedAudioContext;

  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      connect.call(this, analyserOf(target.context));
      if (this instanceof AudioBufferSourceNode) {
        this.hororoAnalyser = this.context.createAnalyser();
        this.hororoAnalyser.fftSize = 256;
        connect.call(this, this.hororoAnalyser);
      }
    }
    return result;
  };

  let sources = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (when = 0, offset = 0, ...rest) {
    const id = ++sources;
    const buffer = this.buffer;
    const entry = {
      id,
      time: now(),
      contextTime: this.context.currentTime,
      contextState: this.context.state,
      when,
      offset,
      length: buffer ? buffer.length : null,
      sampleRate: buffer ? buffer.sampleRate : null,
      channels: buffer ? buffer.numberOfChannels : null,
      duration: buffer ? buffer.duration : null,
      head: buffer ? Array.from(buffer.getChannelData(0).subarray(0, 32)) : null,
      lastChannelHead: buffer ? Array.from(buffer.getChannelData(buffer.numberOfChannels - 1).subarray(0, 32)) : null,
      ended: null,
      stopped: null,
      heard: null,
    };
    this.hororoRecordId = id;
    record.starts.push(entry);
    if (this.hororoAnalyser) {
      const startedAt = now();
      watch(this.hororoAnalyser, (t, loud) => {
        if (loud) entry.heard = t;
        return loud || t - startedAt > 10000;
      });
    }
    this.addEventListener("ended", () => {
      entry.ended = now();
    });
    return start.call(this, when, offset, ...rest);
  };
  const stop = AudioBufferSourceNode.prototype.stop;
  AudioBufferSourceNode.prototype.stop = function (...args) {
    const entry = record.starts.find((s) => s.id === this.hororoRecordId);
    if (entry) entry.stopped = now();
    record.stops.push({ id: this.hororoRecordId, time: now() });
    return stop.apply(this, args);
  };
}

// The header of a wave file and its first samples, from its bytes (a Uint8Array): the
// RIFF chunks walked, "fmt " and "data" read. Frames are whole frames of the data.
export function readWave(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const tag = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  if (tag(0) !== "RIFF" || tag(8) !== "WAVE") throw new Error("not a RIFF/WAVE file");
  let format = null;
  let data = null;
  for (let at = 12; at + 8 <= bytes.length; ) {
    const size = view.getUint32(at + 4, true);
    if (tag(at) === "fmt ")
      format = {
        channels: view.getUint16(at + 10, true),
        sampleRate: view.getUint32(at + 12, true),
        bits: view.getUint16(at + 22, true),
      };
    if (tag(at) === "data") data = { offset: at + 8, size: Math.min(size, bytes.length - at - 8) };
    at += 8 + size + (size & 1);
  }
  const frameBytes = (format.channels * format.bits) / 8;
  const frames = Math.floor(data.size / frameBytes);
  // A sample of a channel at a frame, from -1 to 1.
  const sample = (frame, channel) => {
    const at = data.offset + frame * frameBytes + (channel * format.bits) / 8;
    return format.bits === 8 ? (bytes[at] - 128) / 128 : view.getInt16(at, true) / 32768;
  };
  return { ...format, frames, seconds: frames / format.sampleRate, sample };
}
