// The lab's page: a world's files in memory, run, explained and surveyed by
// the generator's own code (missiongen.mjs, here from lab_module.js). The
// page opens from file:// as well as from a server, so its module and its
// worker run from Blob URLs. The state that makes a mission lives in the
// URL's hash: index.html#mode=-1&seed=7&campaign=c.
"use strict";

const $ = (id) => document.getElementById(id);
const bytesText = new TextDecoder("latin1");
const kModes = { free: -1, newCampaign: -2, campaign: -3, objective: -4, historical: -5 };
const kRoles = ["primary", "secondary", "tertiary"];
const kSeedsListed = 300;

const state = {
  mg: null,
  world: "ds",
  worldFiles: {},  // the world as loaded: the sample, or the files picked
  files: {},       // the folder now: the world's files and what the runs wrote
  shown: null,     // the run on show: { args, before, result, explained }
  worker: null,
  survey: null,    // the last survey: { mode, campaign, report }
};

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

function showProblem(where, problem) {
  where.replaceChildren(element("p", { className: "error", textContent: problem }));
}

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = element("script", {
      src: URL.createObjectURL(new Blob([source], { type: "text/javascript" })),
    });
    script.onload = resolve;
    script.onerror = () => reject(new Error("the lab's module could not be loaded"));
    document.head.append(script);
  });
}

function sameBytes(a, b) {
  if (a === undefined || b === undefined || a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

function withoutDeclaration(svg) {
  return svg.replace(/^<\?xml[^>]*>\s*/, "");
}

// A site's name as its record's tail holds it (hex), up to its first zero byte.
function siteName(site) {
  let name = "";
  for (let i = 0; i + 1 < site.tail.length; i += 2) {
    const code = parseInt(site.tail.slice(i, i + 2), 16);
    if (code === 0) break;
    name += String.fromCharCode(code);
  }
  return name;
}

// The controls and the hash.
function controls() {
  return {
    world: state.world,
    mode: Number($("mode").value),
    seed: Math.min(65535, Math.max(0, Math.trunc(Number($("seed").value) || 0))),
    campaign: $("campaign").value.trim(),
  };
}

function setControls({ mode, seed, campaign }) {
  if (mode !== undefined) $("mode").value = String(mode);
  if (seed !== undefined) $("seed").value = $("seed-slider").value = String(seed);
  if (campaign !== undefined) $("campaign").value = campaign;
}

// The whole state of the hash: what it leaves out is the default (mode -1,
// seed 0, no campaign), so a link is always the same mission.
function hashControls() {
  const params = new URLSearchParams(location.hash.slice(1));
  const mode = Number(params.get("mode"));
  const seed = Number(params.get("seed"));
  return {
    mode: Object.values(kModes).includes(mode) ? mode : kModes.free,
    seed: Number.isInteger(seed) && seed >= 0 && seed <= 65535 ? seed : 0,
    campaign: params.get("campaign") ?? "",
  };
}

function writeHash({ mode, seed, campaign }) {
  const params = new URLSearchParams({ mode: String(mode), seed: String(seed) });
  if (campaign) params.set("campaign", campaign);
  history.replaceState(null, "", "#" + params.toString());
}

// A run and what the page shows of it.
function fly() {
  const args = controls();
  setControls(args);
  writeHash(args);
  const before = state.files;
  let result, explained;
  try {
    result = state.mg.run({ files: before, ...args });
    explained = state.mg.explain({ files: before, ...args });
  } catch (error) {
    showProblem($("summary"), error.message);
    return;
  }
  state.files = result.files;
  state.shown = { args, before, result, explained };
  showRun();
}

function showRun() {
  const { args, before, result, explained } = state.shown;
  $("console").textContent = bytesText.decode(result.console) || "(nothing)";
  const log = result.files[args.world + ".all"];
  $("run-log").textContent = log ? bytesText.decode(log) : "(no run log)";
  $("story").textContent = explained.story;
  showSummary(args, result, explained);
  showPicture();
  showDownloads(before, result.files);
  showLossButtons();
}

function showSummary(args, result, explained) {
  const rows = [
    ["command", `missiongen ${args.world} ${args.mode} ${args.seed}` +
                (args.campaign ? ` ${args.campaign}` : "")],
    ["exit code", String(result.exitCode) + (result.keyWait ? " (waits for a key)" : "")],
  ];
  const mission = explained.mission_file;
  if (mission && mission.written && mission.decoded) {
    const decoded = mission.decoded;
    rows.push(["mission", `mode ${decoded.mode}, seed ${decoded.seed}, mission number ` +
                          decoded.mission_number]);
    decoded.sites.forEach((site, k) => {
      const slot = decoded.target_slots[k];
      rows.push([kRoles[k], `${siteName(site) || "site"} (site ${site.site_index}, cell ` +
                            `(${slot.cell_x}, ${slot.cell_y}))`]);
    });
  } else {
    rows.push(["mission", "no mission file written"]);
  }
  const list = element("dl", { id: "summary-list" });
  for (const [term, text] of rows) {
    list.append(element("dt", { textContent: term }),
                element("dd", { textContent: text, id: "summary-" + term.replace(/ /g, "-") }));
  }
  $("summary").replaceChildren(list);
}

function showPicture() {
  const { args } = state.shown;
  try {
    const svg = state.mg.render({ files: state.files, world: args.world,
                                  campaign: args.campaign });
    $("picture").innerHTML = withoutDeclaration(svg);
  } catch (error) {
    showProblem($("picture"), error.message);
  }
}

function showDownloads(before, after) {
  const list = $("downloads");
  for (const link of list.querySelectorAll("a")) URL.revokeObjectURL(link.href);
  list.replaceChildren();
  for (const name of Object.keys(after).sort()) {
    if (sameBytes(before[name], after[name])) continue;
    const href = URL.createObjectURL(new Blob([after[name]], { type: "application/octet-stream" }));
    const link = element("a", { href, download: name, textContent: name });
    list.append(element("li", {}, link, ` (${after[name].length} bytes, ` +
                                        (name in before ? "changed" : "new") + ")"));
  }
  for (const name of Object.keys(before).sort()) {
    if (!(name in after)) list.append(element("li", { textContent: `${name} (removed)` }));
  }
  if (!list.children.length) list.append(element("li", { textContent: "none" }));
}

// A campaign's targets marked destroyed, one loss for each element.
function showLossButtons() {
  const { args, explained } = state.shown;
  const buttons = $("loss-buttons");
  buttons.replaceChildren();
  const decoded = explained.mission_file?.written && explained.mission_file.decoded;
  const inCampaign = args.campaign && (args.mode === kModes.campaign ||
                                       args.mode === kModes.objective);
  $("losses").hidden = !(decoded && inCampaign);
  if ($("losses").hidden) return;
  decoded.sites.forEach((site, k) => {
    const slot = decoded.target_slots[k];
    const label = `Mark the ${kRoles[k]} destroyed: ${siteName(site) || "site"} on ` +
                  `(${slot.cell_x}, ${slot.cell_y})`;
    const button = element("button", { type: "button", textContent: label });
    button.addEventListener("click", () => markDestroyed(args, site, slot, button));
    buttons.append(button, " ");
  });
  const next = element("button", { type: "button", textContent: "Fly the next mission" });
  next.addEventListener("click", () => {
    setControls({ mode: kModes.campaign, seed: (args.seed + 1) % 65536 });
    fly();
  });
  buttons.append(next);
}

function markDestroyed(args, site, slot, button) {
  try {
    for (const { element_id: elementId } of site.elements) {
      const losses = state.mg.addLoss({ files: state.files, world: args.world,
                                        campaign: args.campaign, x: slot.cell_x,
                                        y: slot.cell_y, element: elementId });
      state.files = { ...state.files, ...losses };
    }
    button.disabled = true;
    button.textContent += " (recorded)";
    showPicture();
  } catch (error) {
    showProblem($("loss-buttons"), error.message);
  }
}

// The world: the sample, or files picked or dropped.
function useWorld(files, world, description) {
  state.worldFiles = files;
  state.files = files;
  state.world = world;
  $("world-name").value = world;
  $("world-line").textContent = `${description}: world ${world}, ` +
                                `${Object.keys(files).length} files, kept in this page`;
}

async function readPicked(fileList) {
  const files = {};
  for (const file of fileList) files[file.name] = new Uint8Array(await file.arrayBuffer());
  const theatre = Object.keys(files).find((name) => /\.dat$/i.test(name));
  const world = theatre ? theatre.slice(0, -4) : state.world;
  useWorld(files, world, "files picked");
  fly();
}

// The survey, in a worker started from a Blob URL.
function startSurvey() {
  const { world, mode, campaign } = controls();
  cancelSurvey(false);
  const source = new Blob([missiongenSource, "\n", surveyWorkerSource],
                          { type: "text/javascript" });
  const url = URL.createObjectURL(source);
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  state.worker = worker;
  $("survey-start").disabled = true;
  $("survey-cancel").disabled = false;
  $("survey-progress").value = 0;
  $("survey-status").textContent = `mode ${mode}: starting`;
  const started = performance.now();
  worker.onmessage = ({ data }) => {
    if (data.progress) {
      const [done, asked] = data.progress;
      $("survey-progress").max = asked;
      $("survey-progress").value = done;
      $("survey-status").textContent = `mode ${mode}: ${done} of ${asked} seeds`;
      return;
    }
    endSurvey();
    if (data.error) {
      $("survey-status").textContent = data.error;
      return;
    }
    const seconds = ((performance.now() - started) / 1000).toFixed(2);
    $("survey-status").textContent = `mode ${mode}: ${data.report.survey.seeds_run} seeds ` +
                                     `in ${seconds} s`;
    state.survey = { mode, campaign, report: data.report };
    showSurvey();
  };
  worker.onerror = (event) => {
    event.preventDefault();
    endSurvey();
    $("survey-status").textContent = "the survey failed: " + (event.message || "in its worker");
  };
  worker.postMessage({ files: state.files, world, mode, campaign, seeds: [0, 65535] });
}

function endSurvey() {
  if (state.worker) state.worker.terminate();
  state.worker = null;
  $("survey-start").disabled = false;
  $("survey-cancel").disabled = true;
}

function cancelSurvey(say = true) {
  if (!state.worker) return;
  endSurvey();
  if (say) {
    $("survey-status").textContent = `cancelled at ${$("survey-progress").value} of ` +
                                     `${$("survey-progress").max} seeds`;
  }
}

function seedButton(seed, mode, campaign) {
  const button = element("button", { type: "button", textContent: String(seed),
                                     title: `fly seed ${seed}` });
  button.addEventListener("click", () => {
    setControls({ mode, seed, campaign });
    fly();
    $("mission-title").scrollIntoView();
  });
  return button;
}

function showSurvey() {
  const { mode, campaign, report } = state.survey;
  const survey = report.survey;
  $("survey-results").hidden = false;
  const o = survey.outcomes;
  $("survey-outcomes").textContent =
    `world ${survey.world}, mode ${survey.mode} (${survey.mode_name}): ` +
    `${survey.seeds_run} seeds, ${o.missions} missions, ${o.no_missions} without a mission, ` +
    `${o.errors} errors`;
  $("survey-picture").innerHTML = withoutDeclaration(report.picture);
  // The report's tables, made to sort and filter by the report's own script.
  $("survey-tables").innerHTML = report.tables;
  new Function(report.tableScript)();
  // Their headers sort from the keyboard too.
  for (const header of $("survey-tables").querySelectorAll("th")) {
    header.tabIndex = 0;
    header.addEventListener("keydown", (event) => {
      if (event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      header.click();
    });
  }
  for (const row of cellsOf("survey-sites", "name")) {
    const [siteCell, nameCell] = row;
    const site = Number(siteCell.textContent);
    const name = nameCell.textContent;
    const button = element("button", { type: "button", textContent: name || "site",
                                       title: `the seeds that target site ${site}` });
    button.addEventListener("click", () => listSeeds({ site, name }));
    nameCell.replaceChildren(button);
  }
  for (const [, seedCell] of cellsOf("survey-errors", "first_seed")) {
    seedCell.replaceChildren(seedButton(Number(seedCell.textContent), mode, campaign));
  }
}

// The cells of the "site" column and of the named one, row by row, of a
// table of the report's.
function cellsOf(id, column) {
  const found = $(id);
  if (!found) return [];
  const names = [...found.tHead.rows[0].cells].map((cell) => cell.textContent);
  const [at, siteAt] = [names.indexOf(column), names.indexOf("site")];
  if (at < 0) return [];
  return [...found.tBodies[0].rows].map((row) => [row.cells[siteAt], row.cells[at]]);
}

function listSeeds(site) {
  const { mode, campaign, report } = state.survey;
  const first = report.survey.first_seed;
  const seeds = [];
  for (let i = 0; i * 3 < report.targets.length; ++i) {
    if ([0, 1, 2].some((k) => report.targets[i * 3 + k] === site.site)) seeds.push(first + i);
  }
  const shown = seeds.slice(0, kSeedsListed).map((seed) => seedButton(seed, mode, campaign));
  const more = seeds.length > kSeedsListed ? ` (the first ${kSeedsListed} shown)` : "";
  $("site-seeds").replaceChildren(
    element("h4", { textContent: `${site.name || "site " + site.site}: ${seeds.length} seeds ` +
                                 `target it${more}` }),
    element("p", {}, ...shown.flatMap((button) => [button, " "])));
  $("site-seeds").scrollIntoView({ block: "nearest" });
}

function connectControls() {
  $("controls").addEventListener("submit", (event) => {
    event.preventDefault();
    fly();
  });
  const step = (by) => {
    setControls({ seed: (controls().seed + by + 65536) % 65536 });
    fly();
  };
  $("previous").addEventListener("click", () => step(-1));
  $("next").addEventListener("click", () => step(1));
  $("seed-slider").addEventListener("input", () => setControls({ seed:
                                                                 Number($("seed-slider").value) }));
  $("seed-slider").addEventListener("change", fly);
  $("seed").addEventListener("change", fly);
  $("mode").addEventListener("change", fly);
  $("world-name").addEventListener("change", () => {
    state.world = $("world-name").value.trim() || state.world;
  });
  $("sample").addEventListener("click", () => {
    useWorld(state.mg.sampleWorld(), "ds", "the sample world");
    fly();
  });
  $("reset-files").addEventListener("click", () => {
    state.files = state.worldFiles;
    fly();
  });
  $("world-files").addEventListener("change", (event) => readPicked(event.target.files));
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length) readPicked(event.dataTransfer.files);
  });
  $("survey-start").addEventListener("click", startSurvey);
  $("survey-cancel").addEventListener("click", () => cancelSurvey());
  window.addEventListener("hashchange", () => {
    setControls(hashControls());
    fly();
  });
}

async function start() {
  try {
    await loadScript(missiongenSource);
    state.mg = await createMissiongen();
  } catch (error) {
    $("world-line").textContent = "The generator could not be loaded: " + error.message;
    return;
  }
  useWorld(state.mg.sampleWorld(), "ds", "the sample world");
  connectControls();
  setControls(hashControls());
  fly();
  document.body.dataset.ready = "true";
}

start();
