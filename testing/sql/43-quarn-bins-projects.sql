-- The users the project tree's tests and the demo cluster act for, under the ids the stand-in project
-- store gives as lock owners (Testing::StandInProjectStore::projectStoreUserIds), and the item count of
-- the demo project (the first project the cluster makes).
INSERT INTO admin.users (user_id, username) VALUES (1, 'demo'), (61001, 'ann'), (61002, 'bob'), (61003, 'root');
INSERT INTO quarn_bins.link_project_items (project_id, item_id) VALUES (1, 1), (1, 2), (1, 3), (1, 4);
