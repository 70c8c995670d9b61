// emscripten's loader reaches Node through require and __dirname, which an
// ES module does not have: they are made here, under Node only, so that the
// same file loads in Node by its path and in browsers.
const isNode = typeof process === "object" && typeof process.versions?.node === "string";
const { createRequire } = isNode ? await import("node:module") : {};
const require = isNode ? createRequire(import.meta.url) : undefined;
const __dirname = isNode ? (await import("node:path")).dirname(
    (await import("node:url")).fileURLToPath(import.meta.url)) : "";
