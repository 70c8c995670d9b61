// The lab's JavaScript API over the WebAssembly module: the generator's runs
// and missionkit's survey, explain and render on a world's files held in
// memory. Every bad argument is an Error that names it; nothing reaches the
// module that it could not take.

const textDecoder = new TextDecoder();
const textEncoder = new TextEncoder();

function fail(call, problem) {
  throw new Error(`${call}: ${problem}`);
}

function checkObject(call, given) {
  if (given === null || typeof given !== "object") fail(call, "the argument must be an object");
}

function checkFiles(call, files) {
  if (files === null || typeof files !== "object" || Array.isArray(files)) {
    fail(call, "files must be an object of file names to Uint8Array");
  }
  for (const [name, bytes] of Object.entries(files)) {
    checkName(call, "a file name", name, false);
    if (!(bytes instanceof Uint8Array)) fail(call, `files["${name}"] is not a Uint8Array`);
  }
}

function checkName(call, what, name, mayBeEmpty) {
  if (typeof name !== "string") fail(call, `${what} must be a string`);
  if (name === "" && !mayBeEmpty) fail(call, `${what} must not be empty`);
  if (name.includes("/") || name.includes("\0") || name === "." || name === "..") {
    fail(call, `${what} "${name}" is not a file name without a slash`);
  }
}

function checkInteger(call, what, value, low, high) {
  if (!Number.isInteger(value) || value < low || value > high) {
    fail(call, `${what} must be an integer from ${low} to ${high}, not ${String(value)}`);
  }
}

function checkRun(call, { world, mode, seed, campaign = "" }, hasSeed) {
  checkName(call, "world", world, false);
  checkInteger(call, "mode", mode, -32768, 32767);
  if (hasSeed) checkInteger(call, "seed", seed, 0, 65535);
  checkName(call, "campaign", campaign, true);
}

// The options of a call on a run's arguments, checked, with no campaign unless
// one is named.
function runOptions(call, options, hasSeed) {
  checkObject(call, options);
  checkFiles(call, options.files);
  checkRun(call, options, hasSeed);
  return { ...options, campaign: options.campaign ?? "" };
}

// The parts a call left, as bytes (copies, so the next call cannot change them).
function takeParts(module) {
  const parts = [];
  const count = module._lab_part_count();
  for (let i = 0; i < count; ++i) {
    const data = module._lab_part_data(i);
    parts.push(module.HEAPU8.slice(data, data + module._lab_part_size(i)));
  }
  return parts;
}

function partsToFiles(parts) {
  const files = {};
  for (let i = 0; i + 1 < parts.length; i += 2) files[textDecoder.decode(parts[i])] = parts[i + 1];
  return files;
}

class Missiongen {
  constructor(module) {
    this.module = module;
  }

  // Calls the C function with strings and numbers, on the files given; the
  // parts it leaves, or an Error with its message.
  call(name, call, files, ...args) {
    const module = this.module;
    const allocated = [];
    const place = (bytes) => {
      const pointer = module._malloc(Math.max(1, bytes.length));
      if (pointer === 0) fail(call, "out of memory");
      allocated.push(pointer);
      module.HEAPU8.set(bytes, pointer);
      return pointer;
    };
    const text = (value) => place(textEncoder.encode(value + "\0"));
    try {
      module._lab_input_clear();
      for (const [fileName, bytes] of Object.entries(files ?? {})) {
        module._lab_input_add(text(fileName), place(bytes), bytes.length);
      }
      const cArgs = args.map((value) => (typeof value === "string" ? text(value) : value));
      const status = module["_" + name](...cArgs);
      const parts = takeParts(module);
      if (status !== 0) fail(call, textDecoder.decode(parts[0]));
      return parts;
    } finally {
      for (const pointer of allocated) module._free(pointer);
      module._lab_input_clear();
    }
  }

  run(options) {
    const { files, world, mode, seed, campaign } = runOptions("run", options, true);
    const parts = this.call("lab_run", "run", files, world, mode, seed, campaign);
    return {
      exitCode: Number(textDecoder.decode(parts[0])),
      keyWait: textDecoder.decode(parts[1]) === "1",
      console: parts[2],
      files: partsToFiles(parts.slice(3)),
    };
  }

  survey(options) {
    return this.surveyReport(options).survey;
  }

  surveyReport(options) {
    const { files, world, mode, seeds = [0, 65535], campaign, onProgress } =
        runOptions("survey", options, false);
    if (!Array.isArray(seeds) || seeds.length !== 2) {
      fail("survey", "seeds must be [first, last]");
    }
    checkInteger("survey", "seeds[0]", seeds[0], 0, 65535);
    checkInteger("survey", "seeds[1]", seeds[1], seeds[0], 65535);
    if (onProgress !== undefined && typeof onProgress !== "function") {
      fail("survey", "onProgress must be a function");
    }
    this.module.labSurveyProgress = onProgress;
    try {
      const parts = this.call("lab_survey", "survey", files, world, mode, seeds[0], seeds[1],
                              campaign);
      const targets = new Int16Array(parts[2].buffer, parts[2].byteOffset, parts[2].length / 2);
      return { survey: JSON.parse(textDecoder.decode(parts[0])),
               picture: textDecoder.decode(parts[1]), targets,
               tables: textDecoder.decode(parts[3]), tableScript: textDecoder.decode(parts[4]) };
    } finally {
      this.module.labSurveyProgress = undefined;
    }
  }

  explain(options) {
    const { files, world, mode, seed, campaign } = runOptions("explain", options, true);
    const parts = this.call("lab_explain", "explain", files, world, mode, seed, campaign);
    return JSON.parse(textDecoder.decode(parts[0]));
  }

  render(options) {
    checkObject("render", options);
    checkFiles("render", options.files);
    const { files, world, campaign = "" } = options;
    checkName("render", "world", world, false);
    checkName("render", "campaign", campaign, true);
    return textDecoder.decode(this.call("lab_render", "render", files, world, campaign)[0]);
  }

  addLoss(options) {
    checkObject("addLoss", options);
    checkFiles("addLoss", options.files);
    const { files, world, campaign, x, y, element } = options;
    checkName("addLoss", "world", world, false);
    checkName("addLoss", "campaign", campaign, false);
    checkInteger("addLoss", "x", x, 0, 255);
    checkInteger("addLoss", "y", y, 0, 255);
    checkInteger("addLoss", "element", element, 1, 32767);
    return partsToFiles(this.call("lab_add_loss", "addLoss", files, world, campaign, x, y,
                                  element));
  }

  sampleWorld(world = "ds") {
    checkName("sampleWorld", "world", world, false);
    return partsToFiles(this.call("lab_sample_world", "sampleWorld", {}, world));
  }
}

async function createMissiongen() {
  const module = await createMissiongenModule();
  const api = new Missiongen(module);
  for (const name of ["run", "survey", "surveyReport", "explain", "render", "addLoss", "sampleWorld"]) {
    api[name] = api[name].bind(api);
  }
  return api;
}
