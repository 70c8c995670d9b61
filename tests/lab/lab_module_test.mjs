// The lab's module against the native programs: every mode's runs on
// generated worlds give the exit code, console bytes and files of
// `missiongen` run in a folder, and survey, explain and render give what
// missionkit prints of the same folder. Bad arguments are Errors that name
// them. node lab_module_test.mjs MISSIONGEN_MJS NATIVE_BUILD_DIR; exit 77
// (skipped) when the native build has no programs.
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [modulePath, nativeDir] = process.argv.slice(2);
const missiongen = path.join(nativeDir, "missiongen");
const missionkit = path.join(nativeDir, "tools", "missionkit");
const { default: createMissiongen } = await import(modulePath);
const mg = await createMissiongen();

const failures = [];
function check(name, body) {
  try {
    body();
  } catch (error) {
    failures.push(`${name}: ${error.message}`);
  }
}

// Arguments a caller gets wrong: each an Error that names what is wrong,
// and the module still answers afterwards.
const sample = mg.sampleWorld();
const good = { files: sample, world: "ds", mode: -1, seed: 7 };
for (const [call, options, words] of [
  ["run", null, /argument must be an object/],
  ["run", { ...good, files: { "ds.dat": "text" } }, /files\["ds.dat"\] is not a Uint8Array/],
  ["run", { ...good, files: { "a/b": new Uint8Array() } }, /file name "a\/b"/],
  ["run", { ...good, world: "" }, /world must not be empty/],
  ["run", { ...good, world: "../ds" }, /world "..\/ds" is not a file name/],
  ["run", { ...good, mode: 1.5 }, /mode must be an integer/],
  ["run", { ...good, seed: 65536 }, /seed must be an integer from 0 to 65535/],
  ["run", { ...good, campaign: 3 }, /campaign must be a string/],
  ["survey", { ...good, seeds: [5, 4] }, /seeds\[1\] must be an integer from 5/],
  ["survey", { ...good, mode: -3 }, /mode -3 runs on a campaign/],
  ["survey", { ...good, onProgress: 1 }, /onProgress must be a function/],
  ["render", { files: {}, world: "ds" }, /render: .*ds\.wld/],
  ["addLoss", { files: sample, world: "ds", campaign: "c", x: 1, y: 1, element: 0 }, /element/],
  ["addLoss", { files: { "dsc.exp": new Uint8Array(3) }, world: "ds", campaign: "c", x: 1, y: 1,
                element: 1 }, /not changed/],
]) {
  check(`${call} refuses ${JSON.stringify(options)?.slice(0, 60)}`, () =>
    assert.throws(() => mg[call](options), (error) => error instanceof Error &&
                  error.message.startsWith(call + ": ") && words.test(error.message)));
}
check("the module answers after refusals", () => assert.equal(mg.run(good).exitCode, 0));

if (!fs.existsSync(missiongen) || !fs.existsSync(missionkit)) {
  console.log(`skipped: no native missiongen and tools/missionkit in ${nativeDir}` +
              " (build the default preset, or set MISSIONGEN_NATIVE_DIR)");
  if (failures.length) console.error(failures.join("\n"));
  process.exit(failures.length ? 1 : 77);
}

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "lab-test-"));
process.on("exit", () => fs.rmSync(scratch, { recursive: true, force: true }));

function readFolder(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir).sort()) {
    files[name] = new Uint8Array(fs.readFileSync(path.join(dir, name)));
  }
  return files;
}
function writeFolder(dir, files) {
  fs.rmSync(dir, { recursive: true, force: true });
  fs.mkdirSync(dir);
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), bytes);
}
function sameFiles(actual, expected) {
  assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort());
  for (const name of Object.keys(expected)) {
    assert.ok(Buffer.from(actual[name]).equals(Buffer.from(expected[name])), `${name} differs`);
  }
}
// The native program run in a copy of the folder: its outcome and the folder after.
function nativeRun(files, args) {
  const dir = path.join(scratch, "run");
  writeFolder(dir, files);
  const ran = spawnSync(missiongen, args, { cwd: dir, input: "\n" });
  return { exitCode: ran.status, console: new Uint8Array(ran.stdout), files: readFolder(dir) };
}
function kit(dir, ...args) {
  return execFileSync(missionkit, args, { cwd: dir, stdio: ["ignore", "pipe", "ignore"] });
}

// The sample world is sample-world's.
const sampleDir = path.join(scratch, "sample");
kit(scratch, "sample-world", sampleDir);
check("sampleWorld is sample-world's", () => sameFiles(sample, readFolder(sampleDir)));

// Worlds of three sample seeds, each run in every mode: a campaign is made
// (-2), flown (-3, -4) after each mission, with a loss recorded once; the
// historical missions (-5); a mode the program refuses; a world file missing.
for (const worldSeed of [1, 2, 40000]) {
  const dir = path.join(scratch, `world${worldSeed}`);
  kit(scratch, "sample-world", dir, "--seed", String(worldSeed));
  let files = readFolder(dir);
  const step = (what, mode, seed, campaign = "") => {
    const args = ["ds", String(mode), String(seed), ...(campaign ? [campaign] : [])];
    const expected = nativeRun(files, args);
    const actual = mg.run({ files, world: "ds", mode, seed, campaign });
    check(`world ${worldSeed}: ${what} (missiongen ${args.join(" ")})`, () => {
      assert.equal(actual.exitCode, expected.exitCode);
      assert.ok(Buffer.from(actual.console).equals(Buffer.from(expected.console)), "console");
      sameFiles(actual.files, expected.files);
    });
    return actual;
  };
  for (const seed of [0, 7, 65535]) step("free", -1, seed);
  for (const seed of [3, 12345]) step("historical", -5, seed);
  step("a refused mode", 9, 1);
  step("no campaign named", -3, 1);
  files = step("a new campaign", -2, worldSeed).files;
  for (let mission = 0; mission < 4; ++mission) {
    files = step(`campaign mission ${mission}`, -3, 100 + mission, "c").files;
    if (mission === 1) {
      const dirLoss = path.join(scratch, "loss");
      writeFolder(dirLoss, files);
      kit(dirLoss, "add-loss", "dsc.exp", "10", "20", "3");
      const added = mg.addLoss({ files, world: "ds", campaign: "c", x: 10, y: 20, element: 3 });
      check(`world ${worldSeed}: addLoss is add-loss's`, () =>
        sameFiles({ ...files, ...added }, readFolder(dirLoss)));
      files = { ...files, ...added };
    }
  }
  step("the objective's mission", -4, 9, "c");
  const { "ds.rng": _gone, ...missing } = files;
  files = missing;
  step("without the range file", -1, 1);
}

// survey, explain and render print what missionkit prints of the same folder
// (its directory "." as the module's); only the survey's time may differ.
writeFolder(sampleDir, sample);
const withoutTime = (json) => ({ ...json, milliseconds: 0 });
for (const [mode, campaign, first, last] of [[-1, "", 0, 299], [-5, "", 100, 199],
                                             [-2, "c", 0, 99]]) {
  const args = ["survey", ".", "ds", "--mode", String(mode), "--seeds", `${first}-${last}`,
                "--jobs", "1", "--json", ...(campaign ? ["--campaign", campaign] : [])];
  check(`survey is missionkit ${args.join(" ")}`, () => {
    let calls = 0;
    const surveyed = mg.survey({ files: sample, world: "ds", mode, seeds: [first, last], campaign,
                                 onProgress: () => ++calls });
    assert.deepEqual(withoutTime(surveyed), withoutTime(JSON.parse(kit(sampleDir, ...args))));
    assert.ok(calls >= 1, "no progress told");
  });
}
const flown = mg.run({ files: sample, world: "ds", mode: -1, seed: 7 });
check("explain is missionkit explain --json", () =>
  assert.deepEqual(mg.explain({ files: sample, world: "ds", mode: -1, seed: 7 }),
                   JSON.parse(kit(sampleDir, "explain", ".", "ds", "-1", "7", "--json"))));
writeFolder(sampleDir, flown.files);
kit(sampleDir, "render", ".", "ds", "-o", "ds.svg");
// The legend names the folder; the page's files are in none.
const withoutFolder = (svg) => svg.replace(/>folder [^<]*</, "><");
check("render is missionkit render", () =>
  assert.equal(withoutFolder(mg.render({ files: flown.files, world: "ds" })),
               withoutFolder(fs.readFileSync(path.join(sampleDir, "ds.svg"), "utf8"))));

if (failures.length) {
  console.error(failures.join("\n"));
  process.exit(1);
}
console.log("the module agrees with the native programs");
