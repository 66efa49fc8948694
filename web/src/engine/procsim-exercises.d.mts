// SPDX-License-Identifier: GPL-3.0-or-later
// The module that emscripten builds from web/wasm/exercise_binding.cpp.
declare const createExercises: (options?: { locateFile?: (path: string) => string; wasmBinary?: ArrayBuffer | Uint8Array }) => Promise<unknown>;
export default createExercises;
