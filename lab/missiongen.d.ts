// The lab's JavaScript API: the generator and missionkit's survey, explain
// and render over a world's files held in memory.

/** A world's folder: each file's name and bytes. */
export type Files = { [name: string]: Uint8Array };

export interface RunOptions {
  files: Files;
  /** The world's name, the first argument of missiongen. */
  world: string;
  mode: number;
  /** 0 to 65535. */
  seed: number;
  /** The campaign's name; "" (the default) for none. */
  campaign?: string;
}

export interface RunResult {
  /** The program's exit code: 0 for a completed run. */
  exitCode: number;
  /** Whether the program waits for a key before it exits. */
  keyWait: boolean;
  /** The bytes the run prints. */
  console: Uint8Array;
  /** Every file of the folder after the run. */
  files: Files;
}

export interface SurveyOptions {
  files: Files;
  world: string;
  mode: number;
  /** The first and last seed; [0, 65535] by default. */
  seeds?: [number, number];
  campaign?: string;
  /** Called about ten times a second while the seeds run, and at the end. */
  onProgress?: (done: number, asked: number) => void;
}

export interface RenderOptions {
  files: Files;
  world: string;
  /** Whose losses are crossed out; "" for none. */
  campaign?: string;
}

export interface AddLossOptions {
  files: Files;
  world: string;
  campaign: string;
  /** The cell, 0 to 255 each. */
  x: number;
  y: number;
  /** The element_id destroyed, 1 to 32767. */
  element: number;
}

export interface Missiongen {
  /** One run of `missiongen WORLD MODE SEED [CAMPAIGN]` on a copy of the files. */
  run(options: RunOptions): RunResult;
  /** The object `missionkit survey --json` prints. */
  survey(options: SurveyOptions): any;
  /** The object `missionkit explain --json` prints. */
  explain(options: RunOptions): any;
  /** The survey's object, the heat map `missionkit survey --svg` draws ("" when the world
   *  does not load), each seed's primary, secondary and tertiary site (a new campaign's
   *  objective first), three numbers a seed from the first, -1 for none, and the tables
   *  `missionkit report` shows of a survey (HTML) with the script that sorts and filters them. */
  surveyReport(options: SurveyOptions): {
    survey: any; picture: string; targets: Int16Array; tables: string; tableScript: string;
  };
  /** The SVG picture `missionkit render` draws. */
  render(options: RenderOptions): string;
  /** The losses file after `missionkit add-loss` records one loss: its name and bytes. */
  addLoss(options: AddLossOptions): Files;
  /** The files `missionkit sample-world` writes (world "ds" unless named). */
  sampleWorld(world?: string): Files;
}

/** Loads the module; every call refuses a bad argument with an Error that names it. */
export default function createMissiongen(): Promise<Missiongen>;
