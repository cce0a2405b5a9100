#!/usr/bin/env python3
# SPDX-License-Identifier: CC-BY-4.0
"""Writes sample.json: the sample club kivora-server starts from on a fresh data folder.

Deterministic; run it again after editing works.py. Dates are offsets in days from the day
the server starts (created_days_ago, end_in_days), so the demo never goes stale.
"""
import json
import os
import random

from works import WORKS

HERE = os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20240501)

DISCOUNT_TYPES = [
    {"id": 1, "discount_type": 1, "title": "Отстъпка в лева"},
    {"id": 2, "discount_type": 0, "title": "Процентна отстъпка"},
    {"id": 3, "discount_type": 0, "title": "Книга на месеца"},
    {"id": 4, "discount_type": 1, "title": "Специално предложение"},
]
AMOUNT_TYPES = {t["id"] for t in DISCOUNT_TYPES if t["discount_type"]}

MERCHANTS = [
    {"merchant_id": 1, "merchant_name": "Книжарници „Перо и мастило“"},
    {"merchant_id": 2, "merchant_name": "Книжен дом „Светлина“"},
    {"merchant_id": 3, "merchant_name": "Книжарница „Старият град“"},
    {"merchant_id": 4, "merchant_name": "Буквите ООД"},
    {"merchant_id": 5, "merchant_name": "Антикварна книжарница „Пергамент“"},
]

STORES = [
    (1, "София, ул. „Граф Игнатиев“ 14", 1),
    (2, "София, бул. „Витоша“ 62", 1),
    (3, "Пловдив, ул. „Княз Александър I“ 23", 1),
    (4, "Варна, ул. „Преслав“ 41", 2),
    (5, "Бургас, ул. „Александровска“ 37", 2),
    (6, "Велико Търново, ул. „Стефан Стамболов“ 8", 3),
    (7, "Русе, ул. „Александровска“ 55", 3),
    (8, "Стара Загора, бул. „Руски“ 19", 4),
    (9, "Плевен, ул. „Васил Левски“ 102", 4),
    (10, "София, ул. „Шишман“ 5", 5),
]

EDITIONS = ["", "", "", " (юбилейно издание)", " (илюстровано издание)", " (джобно издание)"]


def money(value):
    return round(value + 1e-9, 2)


def discounted(price, type_id, value):
    if type_id in AMOUNT_TYPES:
        return money(max(price - value, 0.5))
    return money(price * (100 - value) / 100)


def products():
    items = []
    counters = {m["merchant_id"]: 0 for m in MERCHANTS}
    # Every work at one or two shops, until there are 300 items.
    order = list(range(len(WORKS))) + rng.sample(range(len(WORKS)), 300 - len(WORKS))
    for index in order:
        title, author, description = WORKS[index]
        merchant = rng.choice(MERCHANTS)["merchant_id"]
        counters[merchant] += 1
        price = rng.choice([9.9, 12.9, 14.9, 16.9, 18.9, 19.9, 22.9, 24.9, 27.9, 29.9, 34.9, 39.9])
        items.append({
            "merchant_item_id": merchant * 1000 + counters[merchant],
            "title": title + rng.choice(EDITIONS),
            "author": author,
            "description": description,
            "price": price,
            "merchant_id": merchant,
        })
    items.sort(key=lambda item: item["merchant_item_id"])
    return items


def discount(discount_id, product, end_in_days, infinite, created_days_ago, user_id=None):
    type_id = rng.choices([1, 2, 3, 4], weights=[4, 4, 1, 1])[0]
    if type_id == 1:
        value = rng.choice([1, 2, 3, 4, 5])
    elif type_id == 4:
        value = rng.choice([5, 6, 8])
    elif type_id == 2:
        value = rng.choice([10, 15, 20, 25, 30])
    else:
        value = rng.choice([35, 40, 50])
    record = {
        "discount_id": discount_id,
        "merchant_item_id": product["merchant_item_id"],
        "new_price": discounted(product["price"], type_id, value),
        "discount_type_id": type_id,
        "discount_value": value,
        "created_days_ago": created_days_ago,
        "created_time": "%02d:%02d:00" % (rng.randint(8, 19), rng.choice([0, 15, 30, 45])),
        "end_in_days": end_in_days,
        "infinite": infinite,
    }
    if user_id is not None:
        record["user_id"] = user_id
    return record


def mass_discounts(items):
    result = []
    chosen = rng.sample(items, 90)
    for n, product in enumerate(chosen, start=1):
        if n <= 12:
            end, infinite, created = -rng.randint(1, 40), 0, rng.randint(45, 90)  # expired
        elif n <= 14:
            end, infinite, created = 0, 0, rng.randint(10, 30)  # ends today: no longer shown
        elif n <= 24:
            end, infinite, created = 1825, 1, rng.randint(0, 120)  # without an end date
        else:
            end, infinite, created = rng.randint(1, 60), 0, rng.randint(0, 40)
        result.append(discount(n, product, end, infinite, created))
    return result


MEMBERS = [
    {"user_id": 1, "phone_number": "888123456", "pin": "1234", "dob": "1985-04-12",
     "email": "maria.demo@example.bg", "first_name": "Мария", "last_name": "Демирева", "chip_id": "KV-000101",
     "country_code": "359", "gender": 0, "town": "София", "merchant_id": 1, "store_id": 1,
     "activated_on": "2022-03-01", "last_update": "2024-01-10 12:00:00", "status": 1},
    {"user_id": 2, "phone_number": "877654321", "pin": "5678", "dob": "1979-11-03",
     "email": None, "first_name": "Георги", "last_name": "Примеров", "chip_id": "KV-000102",
     "country_code": "359", "gender": 1, "town": "Пловдив", "merchant_id": 1, "store_id": 3,
     "activated_on": "2023-06-15", "last_update": "2024-02-20 09:30:00", "status": 1},
]


def personal_discounts(items):
    result = []
    for member, first_id, count in [(1, 5001, 7), (2, 5101, 5)]:
        for n, product in enumerate(rng.sample(items, count)):
            expired = n == count - 1
            end = -rng.randint(1, 20) if expired else rng.randint(3, 45)
            result.append(discount(first_id + n, product, end, 1 if n == 0 else 0, rng.randint(0, 20), member))
    return result


def history(items):
    result = []
    for member, first_id, count in [(1, 9001, 9), (2, 9101, 6)]:
        for n, product in enumerate(rng.sample(items, count)):
            type_id = rng.choice([1, 2])
            value = rng.choice([2, 3]) if type_id == 1 else rng.choice([10, 20])
            result.append({
                "sale_id": first_id + n,
                "user_id": member,
                "merchant_item_id": product["merchant_item_id"],
                "old_price": product["price"],
                "new_price": discounted(product["price"], type_id, value),
                "products_count": rng.choice([1, 1, 1, 2, 3]),
                "created_days_ago": rng.randint(2, 400),
                "created_time": "%02d:%02d:%02d" % (rng.randint(9, 20), rng.randint(0, 59), rng.randint(0, 59)),
            })
    return result


def main():
    items = products()
    sample = {
        "discount_types": DISCOUNT_TYPES,
        "merchants": MERCHANTS,
        "stores": [{"store_id": s, "store_name": n, "merchant_id": m} for s, n, m in STORES],
        "products": items,
        "mass_discounts": mass_discounts(items),
        "members": MEMBERS,
        "personal_discounts": personal_discounts(items),
        "history": history(items),
    }
    with open(os.path.join(HERE, "sample.json"), "w", encoding="utf-8") as out:
        json.dump(sample, out, ensure_ascii=False, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
