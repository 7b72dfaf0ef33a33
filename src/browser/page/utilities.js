// Small helpers that several parts of the page share.

// The most a saved game, or a kept moment, may hold: a start reads no more.
export const MAX_SAVED_GAME = 1024 * 1024;

// Hands the bytes to the player as a file of that name.
export function download(name, parts, type) {
  const url = URL.createObjectURL(new Blob(parts, { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// Runs `call` with each of the byte arrays copied into the module's memory,
// a NUL after each, and frees them after; returns what `call` returned.
export function withBytesInModule(module, arrays, call) {
  const pointers = arrays.map((bytes) => {
    const pointer = module._malloc(bytes.length + 1);
    module.HEAPU8.set(bytes, pointer);
    module.HEAPU8[pointer + bytes.length] = 0;
    return pointer;
  });
  try {
    return call(...pointers);
  } finally {
    pointers.forEach((pointer) => module._free(pointer));
  }
}
