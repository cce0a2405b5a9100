-- SPDX-License-Identifier: GPL-3.0-or-later
-- The shipped database: every table the client keeps, all of them empty.
-- Declared types fix what a value reads back as: INTEGER and REAL for numbers,
-- TEXT for texts and dates, no type where a value is kept exactly as received.

CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    user_id INTEGER,
    phone_number TEXT,
    pin TEXT,
    dob TEXT,
    email TEXT,
    first_name TEXT,
    last_name TEXT,
    chip_id,
    country_code TEXT,
    gender INTEGER,
    town,
    merchant_id INTEGER,
    store_id INTEGER,
    status,
    activated_on TEXT,
    last_update
);

CREATE TABLE app (
    id INTEGER PRIMARY KEY,
    regID INTEGER,
    OS TEXT,
    appVersion TEXT,
    device_number
);

CREATE TABLE db_tbl_update (
    db_tbl_name TEXT PRIMARY KEY,
    last_update INTEGER
);

-- AUTOINCREMENT: a local product id is never given again once its product is gone, so a
-- purchase or discount that still names it never shows another product.
CREATE TABLE products (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    merchant_item_id INTEGER,
    title TEXT,
    author TEXT,
    description TEXT,
    price REAL,
    merchant_id INTEGER
);

CREATE TABLE discount_types (
    id INTEGER PRIMARY KEY,
    discount_type INTEGER,
    title TEXT
);

CREATE TABLE stores (
    store_id INTEGER,
    store_name TEXT,
    merchant_id INTEGER
);

CREATE TABLE merchants (
    merchant_id INTEGER,
    merchant_name TEXT
);

CREATE TABLE history (
    sale_id INTEGER,
    product_id INTEGER,
    old_price REAL,
    new_price REAL,
    products_count INTEGER,
    created_at TEXT
);

-- discount_value is an amount or a percentage: NUMERIC keeps 10 as 10 and 2.5 as 2.5.
CREATE TABLE mass_discounts (
    discount_id INTEGER,
    product_id INTEGER,
    new_price REAL,
    discount_type_id INTEGER,
    discount_value NUMERIC,
    created_at TEXT,
    end_date TEXT,
    infinite INTEGER
);

CREATE TABLE personal_discounts (
    discount_id INTEGER,
    product_id INTEGER,
    new_price REAL,
    discount_type_id INTEGER,
    discount_value NUMERIC,
    created_at TEXT,
    end_date TEXT,
    infinite INTEGER
);

CREATE TABLE images (
    product_id INTEGER,
    image TEXT,
    flag INTEGER,
    view TEXT
);

-- Narrow copies of the columns the synchronisers read whole on every run, so that the
-- engine scans a small index instead of decrypting every page of the table. The products
-- index is ordered by id, so the products come out in the table's own order without a
-- sort; the discount and purchase keys are sorted back into that order after the scan.
-- Indexes, not keys: nothing here makes a value unique.
CREATE INDEX products_id_merchant_item_id ON products (id, merchant_item_id);
CREATE INDEX history_sale_id ON history (sale_id);
CREATE INDEX mass_discounts_discount_id ON mass_discounts (discount_id);
CREATE INDEX personal_discounts_discount_id ON personal_discounts (discount_id);

-- One picture row per product and view, whichever process stores it.
CREATE UNIQUE INDEX images_product_flag_view ON images (product_id, flag, view);
