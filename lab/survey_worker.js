// The survey worker: the module's code comes before this in the worker's
// Blob. One message, { files, world, mode, campaign, seeds }, is answered by
// { progress: [done, asked] } messages as the seeds run, then { report } (or
// { error }).
self.onmessage = async ({ data }) => {
  try {
    const mg = await createMissiongen();
    const onProgress = (done, asked) => self.postMessage({ progress: [done, asked] });
    const report = mg.surveyReport({ ...data, onProgress });
    self.postMessage({ report }, [report.targets.buffer]);
  } catch (error) {
    self.postMessage({ error: error instanceof Error ? error.message : String(error) });
  }
};
