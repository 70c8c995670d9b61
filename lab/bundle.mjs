// Makes the lab's files from emscripten's module: missiongen.mjs (an ES
// module for Node and browsers), lab_module.js (the same code as text, for
// the page, which opens from file:// where module scripts and workers from
// files are refused, so it runs them from Blob URLs), and copies the page.
// node bundle.mjs RAW_MODULE SOURCE_DIR OUT_DIR
import fs from "node:fs";
import path from "node:path";

const [raw, sourceDir, outDir] = process.argv.slice(2);
const read = (name) => fs.readFileSync(path.join(sourceDir, name), "utf8");
const write = (name, text) => fs.writeFileSync(path.join(outDir, name), text);

const exportLine = /^export default createMissiongenModule;\s*$/m;
const emitted = fs.readFileSync(raw, "utf8");
if (!exportLine.test(emitted)) {
  console.error(`${raw}: no "export default createMissiongenModule;" to replace`);
  process.exit(1);
}
const body = emitted.replace(exportLine, "") + "\n" + read("missiongen_api.js");

fs.mkdirSync(outDir, { recursive: true });
write("missiongen.mjs", read("node_prologue.mjs") + body + "\nexport default createMissiongen;\n");
write("missiongen.d.ts", read("missiongen.d.ts"));
// A classic script has no import.meta; a single-file module needs no
// address of its own.
const classic = body.replaceAll("import.meta.url", "undefined");
write("lab_module.js",
      "// Generated: the lab's module and its survey worker as text, run from Blob URLs.\n" +
      `var missiongenSource = ${JSON.stringify(classic)};\n` +
      `var surveyWorkerSource = ${JSON.stringify(read("survey_worker.js"))};\n`);
for (const name of ["index.html", "lab.css", "lab_page.js"]) write(name, read(name));
