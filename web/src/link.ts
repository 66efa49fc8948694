// SPDX-License-Identifier: GPL-3.0-or-later
// A lesson as a link: "#edition=N&script=DATA", where DATA is the script's
// UTF-8 bytes compressed with deflate (the zlib format) and written in
// URL-safe base64 without padding, so that a teacher can put a whole lesson
// in a course page.

async function pipe(bytes: Uint8Array, stream: CompressionStream | DecompressionStream) {
  const out = new Blob([bytes as Uint8Array<ArrayBuffer>]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(out).arrayBuffer());
}

export function toBase64Url(bytes: Uint8Array): string {
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000)
    binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

export function fromBase64Url(text: string): Uint8Array {
  const b64 = text.replace(/-/g, '+').replace(/_/g, '/');
  const binary = atob(b64 + '='.repeat((4 - (b64.length % 4)) % 4));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export interface Lesson {
  edition: number;
  script: string;
}

export async function lessonHash(lesson: Lesson): Promise<string> {
  const packed = await pipe(new TextEncoder().encode(lesson.script), new CompressionStream('deflate'));
  return `#edition=${lesson.edition}&script=${toBase64Url(packed)}`;
}

// The lesson of an address's hash, or null when it holds none or a broken one.
export async function lessonFromHash(hash: string): Promise<Lesson | null> {
  const params = new URLSearchParams(hash.replace(/^#/, ''));
  const edition = Number(params.get('edition') ?? '4');
  const data = params.get('script');
  if (data === null || ![1, 2, 3, 4].includes(edition)) return null;
  try {
    const bytes = await pipe(fromBase64Url(data), new DecompressionStream('deflate'));
    return { edition, script: new TextDecoder('utf-8', { fatal: true }).decode(bytes) };
  } catch {
    return null;
  }
}
