-- The custom fields of the test installation: one asset field of each stored form, a log-entry field,
-- and an asset column that no definition lists (values must never be written to it).
ALTER TABLE quarn_custom.link_custom_asset_meta_data
  ADD COLUMN cf_flag INT NULL,
  ADD COLUMN cf_count INT NULL,
  ADD COLUMN cf_ratio DOUBLE NULL,
  ADD COLUMN cf_text TEXT NULL,
  ADD COLUMN cf_tags TEXT NULL,
  ADD COLUMN cf_when DATETIME NULL,
  ADD COLUMN cf_log_note TEXT NULL,
  ADD COLUMN cf_unlisted TEXT NULL;

ALTER TABLE quarn_custom.link_custom_log_entry_data
  ADD COLUMN cf_log_note TEXT NULL,
  ADD COLUMN cf_take_count INT NULL;

INSERT INTO quarn_custom.custom_fields (custom_field_uuid, column_key, type, extends) VALUES
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000001', 'cf_flag', 'bool', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000002', 'cf_count', 'int', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000003', 'cf_ratio', 'double', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000004', 'cf_text', 'QString', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000005', 'cf_tags', 'QStringList', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000006', 'cf_when', 'QDateTime', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000007', 'cf_log_note', 'QString', 1),
  ('6a0f5a1e-0d7e-4b0e-9b3c-000000000008', 'cf_take_count', 'int', 1);
