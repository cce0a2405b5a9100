-- SPDX-License-Identifier: GPL-3.0-or-later
SELECT 'tables', count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%';
SELECT 'autoincrement', count(*) FROM sqlite_master WHERE name = 'products' AND sql LIKE '%AUTOINCREMENT%';
SELECT 'table', 'users'; PRAGMA table_info(users);
SELECT 'table', 'app'; PRAGMA table_info(app);
SELECT 'table', 'db_tbl_update'; PRAGMA table_info(db_tbl_update);
SELECT 'table', 'products'; PRAGMA table_info(products);
SELECT 'table', 'discount_types'; PRAGMA table_info(discount_types);
SELECT 'table', 'stores'; PRAGMA table_info(stores);
SELECT 'table', 'merchants'; PRAGMA table_info(merchants);
SELECT 'table', 'history'; PRAGMA table_info(history);
SELECT 'table', 'mass_discounts'; PRAGMA table_info(mass_discounts);
SELECT 'table', 'personal_discounts'; PRAGMA table_info(personal_discounts);
SELECT 'table', 'images'; PRAGMA table_info(images);
SELECT 'auto_vacuum'; PRAGMA auto_vacuum;
SELECT 'rows', (SELECT count(*) FROM users) + (SELECT count(*) FROM app) + (SELECT count(*) FROM db_tbl_update)
    + (SELECT count(*) FROM products) + (SELECT count(*) FROM discount_types) + (SELECT count(*) FROM stores)
    + (SELECT count(*) FROM merchants) + (SELECT count(*) FROM history) + (SELECT count(*) FROM mass_discounts)
    + (SELECT count(*) FROM personal_discounts) + (SELECT count(*) FROM images);
