// Outreach's data operations against the real bridge: album photo counts in
// one grouped read, a photo stored and removed with its file (a web address
// left alone, nothing outside the photos folder removed), a file over the
// limit refused before its bytes are read, and a preparation record whose
// recipients keep their order.
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { createAlbum, createPhoto, deleteFile, getAlbumPhotoCounts, uploadFile } from "../../lib/outreach/gallery-data";
import { getMessageBatch, prepareMessageBatch } from "../../lib/outreach/messages-data";
import { useDataHost } from "../support/data-host";

const h = useDataHost();

describe("gallery files and counts", () => {
  test("counts come per album from one grouped read; an empty album has none", async () => {
    for (const id of ["a1", "a2"]) assert.equal((await createAlbum(h.db, { id, title: id, sort_order: 0 })).error, null);
    for (const [id, album] of [["p1", "a1"], ["p2", "a1"], ["p3", "a2"]]) {
      assert.equal((await createPhoto(h.db, { id, album_id: album, image_url: `/x/${id}.png`, sort_order: 0 })).error, null);
    }
    const counts = await getAlbumPhotoCounts(h.db);
    assert.equal(counts.error, null);
    assert.deepEqual([...counts.data.entries()].sort(), [["a1", 2], ["a2", 1]]);
  });

  test("a stored photo's file is removed; web addresses and paths outside the photos folder are not", async () => {
    const bytes = new Uint8Array([137, 80, 78, 71, 1, 2, 3]);
    const file = { type: "image/png", name: "x.png", size: bytes.length, arrayBuffer: async () => bytes.buffer };
    const stored = await uploadFile(h.db, "church-gallery", "a1/0b7c.png", file);
    assert.equal(stored.error, null);
    assert.equal(stored.data, join(h.host.dirs.appDir, "photos", "a1", "0b7c.png"));
    assert.deepEqual([...readFileSync(stored.data!)], [...bytes]);

    assert.deepEqual(await deleteFile(h.db, "church-gallery", stored.data!), { data: null, error: null });
    assert.equal(existsSync(stored.data!), false);
    assert.deepEqual(await deleteFile(h.db, "church-gallery", "https://example.org/p.png"), { data: null, error: null });

    const outside = join(h.host.dirs.appDir, "keep.png");
    writeFileSync(outside, "keep");
    const refused = await deleteFile(h.db, "church-gallery", outside);
    assert.equal(refused.error, "사진 폴더의 사진만 삭제할 수 있습니다");
    assert.equal(readFileSync(outside, "utf8"), "keep");
  });

  test("a file over 50 MiB is refused before it is read", async () => {
    let read = false;
    const file = {
      type: "image/jpeg",
      name: "big.jpg",
      size: 50 * 1024 * 1024 + 1,
      arrayBuffer: async () => {
        read = true;
        return new ArrayBuffer(0);
      },
    };
    const res = await uploadFile(h.db, "church-gallery", "a1/big.jpg", file);
    assert.deepEqual(res, { data: null, error: "파일 크기 초과: 50MB (최대 50MB)" });
    assert.equal(read, false);
  });
});

describe("preparation records", () => {
  test("a batch of many recipients is stored whole and read back in list order", async () => {
    const recipients = Array.from({ length: 300 }, (_, i) => ({ personId: `m${i}`, personName: `성도${i}`, phone: "01012345678", finalMessage: `안녕 ${i}` }));
    const res = await prepareMessageBatch(h.db, { messageType: "SMS", originalMessage: "안녕 #{이름}", recipients });
    assert.equal(res.error, null);
    assert.equal(res.data?.readbackVerified, true);
    const batch = await getMessageBatch(h.db, res.data!.value.id);
    assert.equal(batch.data?.recipient_count, 300);
    assert.deepEqual(batch.data?.recipients.map((r) => r.person_id), recipients.map((r) => r.personId));
  });
});
