-- The custom fields of the demo's template (testing/services/StandInCustomMetadata.cpp), keyed as the
-- system keys a field's values: "field_" and its number. Markers have no value table.
ALTER TABLE quarn_custom.link_custom_asset_meta_data
  ADD COLUMN field_1 INT NULL,
  ADD COLUMN field_2 INT NULL,
  ADD COLUMN field_3 DOUBLE NULL,
  ADD COLUMN field_4 TEXT NULL,
  ADD COLUMN field_5 TEXT NULL,
  ADD COLUMN field_6 DATETIME NULL;

ALTER TABLE quarn_custom.link_custom_log_entry_data
  ADD COLUMN field_7 TEXT NULL,
  ADD COLUMN field_8 INT NULL;

INSERT INTO quarn_custom.custom_fields (custom_field_uuid, column_key, type, extends) VALUES
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d001', 'field_1', 'bool', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d002', 'field_2', 'int', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d003', 'field_3', 'double', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d004', 'field_4', 'QString', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d005', 'field_5', 'QStringList', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d006', 'field_6', 'QDateTime', 0),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d007', 'field_7', 'QString', 1),
  ('6a0f5a1e-0d7e-4b0e-9b3c-00000000d008', 'field_8', 'int', 1);
