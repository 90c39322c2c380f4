-- Test support for the settings store: writes of the values of a user listed in settings.refused_users
-- fail (SQLSTATE 45000), so that a test can make the store's writes fail and then succeed again
-- without touching any other user's rows.
CREATE TABLE settings.refused_users (
  user_id INT NOT NULL PRIMARY KEY
) ENGINE=InnoDB;

DELIMITER //
CREATE TRIGGER settings.settings_values_refuse_insert BEFORE INSERT ON settings.settings_values FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM settings.refused_users WHERE user_id = NEW.user_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'settings writes refused for this user';
  END IF;
END//
CREATE TRIGGER settings.settings_values_refuse_update BEFORE UPDATE ON settings.settings_values FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM settings.refused_users WHERE user_id = NEW.user_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'settings writes refused for this user';
  END IF;
END//
CREATE TRIGGER settings.settings_values_refuse_delete BEFORE DELETE ON settings.settings_values FOR EACH ROW
BEGIN
  IF EXISTS (SELECT 1 FROM settings.refused_users WHERE user_id = OLD.user_id) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'settings writes refused for this user';
  END IF;
END//
DELIMITER ;
