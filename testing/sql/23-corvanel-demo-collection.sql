-- One demo asset collection: two clips and a file, grouped by a user. The rows use ids far above those
-- the tests' own inserts get, so that no test meets them by chance. The clips' and the file's records
-- themselves are served by the stand-in metadata service.
INSERT INTO corvanel.clips (clip_id, asset_id) VALUES (90001, 900001), (90002, 900002);
INSERT INTO corvanel.files (file_id, hash, asset_id) VALUES (90003, 'demo-collection-file', 900003);
INSERT INTO corvanel.asset_collections (collection_id, collection_uuid, name)
  VALUES (9001, '6f1c2a8e-4b7d-4e0a-9c31-5d2f8a7b9e01', 'Demo selects');
INSERT INTO corvanel.asset_collection_links (linked_collection_id, linked_asset_id, linked_asset_type, name)
  VALUES (9001, 900001, 3, 'Interview A'), (9001, 900002, 3, 'Interview B'), (9001, 900003, 1, 'Release form');
