-- Extended entries of the drag-out tests' sequences: 58901 is one, 58902 is a plain entry kept as type 0.
INSERT INTO quarn_bins.playlist_extended_entries (sequence_entry_id, type) VALUES (58901, 1), (58902, 0);
