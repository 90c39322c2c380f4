-- The in time of a log entry as the player's drop of a log entry reads it, by the entry's id.
ALTER TABLE corvanel.logging
  ADD COLUMN entry_id INT NULL,
  ADD COLUMN in_time VARCHAR(32) NULL,
  ADD KEY logging_entry (entry_id);
