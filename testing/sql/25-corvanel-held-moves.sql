-- Test support: a log entry or marker listed in corvanel.refused_rows under 'logging_held' or
-- 'markers_held' keeps its capture when an update moves it, without an error, so that a test can make a
-- move leave rows behind while reporting success.
DELIMITER //
CREATE TRIGGER corvanel.logging_hold_move BEFORE UPDATE ON corvanel.logging FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'logging_held'
             AND row_id = OLD.log_entry_id) THEN
    SET NEW.chain_id = OLD.chain_id;
  END IF;
END//
CREATE TRIGGER corvanel.markers_hold_move BEFORE UPDATE ON corvanel.markers FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM corvanel.refused_rows WHERE table_name = 'markers_held'
             AND row_id = OLD.marker_id) THEN
    SET NEW.chain_id = OLD.chain_id;
  END IF;
END//
DELIMITER ;
