-- Stored AAF data of the stand-in cluster's demo files: the files service serves each "aaf" resource by
-- its name (testing/interchange installAafRoutes). File ids far above those the tests make up.
INSERT INTO corvanel.link_files_aaf (file_id, aaf, source_mob_id, file_mob_id, master_mob_id) VALUES
  (990001, 'demo-clip-990001.aaf', '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.0001',
   '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.1001',
   '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.2001'),
  (990002, 'demo-clip-990002.aaf', '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.0002',
   '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.1002',
   '060a2b34.0101.0101.0101.0101.0000.0000.0000.0000.0000.2002'),
  (990003, NULL, NULL, NULL, NULL);
