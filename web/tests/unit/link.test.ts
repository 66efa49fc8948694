// SPDX-License-Identifier: GPL-3.0-or-later
import { describe, expect, it } from 'vitest';
import { inflateSync } from 'node:zlib';
import { fromBase64Url, lessonFromHash, lessonHash, toBase64Url } from '../../src/link';

describe('lesson links', () => {
  const scripts = ['', 'name A\nok\n', 'name Ärger ☃\r\nok\n', Array.from({ length: 3000 }, (_, i) => `name P${i % 40}\nok`).join('\n')];

  it.each(scripts.map((s, i) => [i, s]))('script %i comes back from its link unchanged', async (_, script) => {
    const hash = await lessonHash({ edition: 3, script });
    expect(hash).toMatch(/^#edition=3&script=[A-Za-z0-9_-]*$/);
    expect(await lessonFromHash(hash)).toEqual({ edition: 3, script });
  });

  it('holds the script deflated in the zlib format, in URL-safe base64', async () => {
    const script = 'name A\npriority 5\nok\n';
    const data = (await lessonHash({ edition: 4, script })).split('script=')[1];
    expect(inflateSync(Buffer.from(data, 'base64url')).toString('utf8')).toBe(script);
  });

  it.each([
    ['no script', '#edition=2'],
    ['an edition that does not exist', '#edition=7&script=eJwDAAAAAAE'],
    ['data that is no deflate stream', '#edition=2&script=bm90IGRlZmxhdGU'],
    ['bytes that are not UTF-8', `#edition=2&script=${Buffer.from([0x78, 0x9c, 0xfb, 0x0f, 0x00, 0x01, 0x00, 0x01, 0x00]).toString('base64url')}`],
  ])('gives no lesson for %s', async (_, hash) => {
    expect(await lessonFromHash(hash)).toBeNull();
  });

  it('base64url round trip of every byte value', () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    const text = toBase64Url(bytes);
    expect(text).not.toMatch(/[+/=]/);
    expect([...fromBase64Url(text)]).toEqual([...bytes]);
  });
});
