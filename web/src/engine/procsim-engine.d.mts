// SPDX-License-Identifier: GPL-3.0-or-later
// The module that emscripten builds from web/wasm/binding.cpp.
declare const createEngine: (options?: { locateFile?: (path: string) => string; wasmBinary?: ArrayBuffer | Uint8Array }) => Promise<unknown>;
export default createEngine;
