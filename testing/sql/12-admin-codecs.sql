-- The codecs an ingest channel can be set to record to, each under its container wrapper, as the admin
-- service keeps them; the admin server names a user's enabled codecs by these ids. One name appears
-- under two wrappers, so that a codec enabled only in another container can be told apart.
INSERT INTO admin.wrappers (wrapper_id, wrapper_name) VALUES
  (1, 'mxf op1a'),
  (2, 'quicktime'),
  (3, 'mxf opatom'),
  (4, 'mp4');

INSERT INTO admin.codecs (codec_id, name, wrapper_id) VALUES
  (1, 'XDCAM HD 50', 1),
  (2, 'ProRes 422', 2),
  (3, 'DNxHD 120', 3),
  (4, 'XDCAM HD 50', 2),
  (5, 'H.264 Proxy', 4);
