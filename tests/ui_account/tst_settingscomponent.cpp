// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccountFixture.h"
#include "LocalDBQueries.h"
#include "ScreenHandle.h"
#include "SettingsComponent.h"

#include <QSignalSpy>

#include <functional>
#include <map>
#include <memory>

// The settings screen: filling from the stored member, the checks, and what a save leads to.
class TestSettingsComponent : public QObject {
    Q_OBJECT

    static QString s(const char* text) { return QString::fromUtf8(text); }

    // `settings` is declared last so that it is destroyed first, while the fixture and the handle
    // it was built from still exist. Each `Screen` has its own fixture, so two of them in one test
    // do not share a stored member.
    struct Screen {
        AccountFixture f;
        SettingsScreenHandle handle;
        std::unique_ptr<SettingsComponent> settings;

        // Signs member `index` in (or nobody, for -1) and makes the screen.
        explicit Screen(int index = 0) {
            if (index >= 0)
                QVERIFY(f.signIn(f.server.member(index), true).success);
            // Clearing the server's record after signing in means that the request checks in the
            // tests count only what the settings screen itself sends.
            QVERIFY(f.server.clearReceivedRequests());
            settings = std::make_unique<SettingsComponent>(f.context(), &handle, &f.texts);
        }
        // Presses save and waits until the save has ended.
        bool saveAndWait() {
            // Returns true at once if the press started no save, for example when nothing was
            // changed. True means only that the save has ended, not that it succeeded; a refused
            // save gives true as well. False means it was still running after 30 seconds.
            settings->updateUserDetails();
            return QTest::qWaitFor([this] { return !settings->saving(); }, 30000);
        }
        // Reads the database afresh on each call, so it shows what a save really stored and not
        // what the fields hold. It needs a signed-in member, because the first row is taken
        // without checking that there is one.
        QVariantMap storedRow() { return f.db.select(LocalDBQueries::selectAllUserDetails())->constFirst(); }
    };

private slots:
    void initTestCase() { QVERIFY2(ReferenceServer().isRunning(), "the reference server does not start"); }

    // The fields are filled by the constructor alone; no reload signal is sent. The PIN is shown
    // only as a mask, and the second check makes sure none of its digits slip through.
    void fillsFromTheStoredMember() {
        Screen screen(0);
        SettingsComponent& settings = *screen.settings;
        QCOMPARE(settings.phoneNumber(), s("+359888123456"));
        QCOMPARE(settings.maskedPin(), s("••••"));
        QVERIFY(!settings.maskedPin().contains(s("1234")));
        QCOMPARE(settings.email(), s("maria.demo@example.bg"));
        QCOMPARE(settings.firstName(), s("Мария"));
        QCOMPARE(settings.lastName(), s("Демирева"));
        QCOMPARE(settings.dob()->date(), QDate(1985, 4, 12));
        QVERIFY(!settings.genderMale());
        QVERIFY(settings.updateBtnEnabled());
        QCOMPARE(settings.firstNameTitle(), s("text:firstNameTitle"));

        // The second member covers the other branch of two fields: the gender switch is on, and a
        // missing e-mail gives an empty text.
        Screen other(1);
        QVERIFY(other.settings->genderMale());
        QVERIFY(other.settings->email().isEmpty());
    }

    // Without a stored member there is nothing to copy, neither at construction nor on a reload.
    // The button stays enabled because empty inputs count as valid.
    void noStoredMemberLeavesTheFieldsAlone() {
        Screen screen(-1);
        QVERIFY(screen.settings->phoneNumber().isEmpty());
        QVERIFY(screen.settings->updateBtnEnabled());
        emit screen.handle.updateDBSignal();
        QVERIFY(screen.settings->firstName().isEmpty());
    }

    // Only 1 means male, whether stored as a number or as text. Both 0 and an absent value give
    // false.
    void storedGender_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("male");
        QTest::newRow("1") << s("UPDATE users SET gender = 1") << true;
        QTest::newRow("text 1") << s("UPDATE users SET gender = '1'") << true;
        QTest::newRow("0") << s("UPDATE users SET gender = 0") << false;
        QTest::newRow("absent") << s("UPDATE users SET gender = NULL") << false;
    }
    void storedGender() {
        QFETCH(QString, sql);
        QFETCH(bool, male);
        Screen screen(0);
        // The switch is first set to the opposite of what is expected, so the test passes only if
        // the reload really writes the field and does not just leave a matching value in place.
        screen.settings->setGenderMale(!male);
        QVERIFY(screen.f.db.exec(sql));
        emit screen.handle.updateDBSignal();
        QCOMPARE(screen.settings->genderMale(), male);
    }

    // A name may be empty; otherwise it consists of Latin letters or the Cyrillic range А..я, with
    // dash, underscore or space allowed between them but not at the start. Digits, dots and
    // apostrophes are refused.
    void nameValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("latin") << s("Maria") << true;
        QTest::newRow("cyrillic") << s("Мария") << true;
        QTest::newRow("two joined by dash") << s("Иванова-Петрова") << true;
        QTest::newRow("with space") << s("Анна Мария") << true;
        QTest::newRow("underscore inside") << s("Ann_Mary") << true;
        QTest::newRow("lone dash") << s("-") << false;
        QTest::newRow("leading underscore") << s("_Ann") << false;
        QTest::newRow("digit") << s("Ann2") << false;
        QTest::newRow("dot") << s("Ив.") << false;
        // The range is one of character codes: я is U+044F and ё is U+0451, so it falls just past
        // the end although it is a letter.
        QTest::newRow("ё lies outside А..я") << s("Пётр") << false;
        QTest::newRow("quote") << s("O'Neil") << false;
    }
    void nameValidation() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(SettingsComponent::isValidName(text), valid);
    }

    // An empty e-mail is valid because the field is optional. Otherwise something must stand
    // before the at sign, and the last part of the domain needs at least two letters.
    void emailValidation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("plain") << s("maria@example.bg") << true;
        QTest::newRow("capitals") << s("Maria.Demo@Example.COM") << true;
        // The check looks for an address anywhere in the text and does not require the whole text
        // to be one, so this row is valid.
        QTest::newRow("text around it") << s("mail: maria@example.bg, please") << true;
        QTest::newRow("no at") << s("maria.example.bg") << false;
        QTest::newRow("no tld") << s("maria@example") << false;
        QTest::newRow("one-letter tld") << s("maria@example.b") << false;
        QTest::newRow("nothing before at") << s("@example.bg") << false;
    }
    void emailValidation() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(SettingsComponent::isValidEmail(text), valid);
    }

    void saveButtonFollowsTheThreeInputs() {
        Screen screen(0);
        SettingsComponent& settings = *screen.settings;
        settings.setFirstName(s("Ann2"));
        QVERIFY(!settings.updateBtnEnabled());
        // The e-mail goes bad before the name is put right, so the button must stay off:
        // correcting one input may not hide the verdict on another.
        settings.setEmail(s("nobody"));
        settings.setFirstName(s("Ann"));
        QVERIFY(!settings.updateBtnEnabled());
        settings.setEmail(QString());
        QVERIFY(settings.updateBtnEnabled());

        // A disabled button sends nothing.
        settings.setLastName(s("-"));
        // The check sits in the save itself and not just in the button's look: calling it directly
        // with a bad last name starts no save and sends no request.
        settings.updateUserDetails();
        QVERIFY(!settings.saving());
        QVERIFY(screen.f.apiRequests().isEmpty());

        // Reloading drops the edit, and with it its verdict.
        emit screen.handle.updateDBSignal();
        QCOMPARE(settings.lastName(), s("Демирева"));
        QVERIFY(settings.updateBtnEnabled());
    }

    // What the club stores never blocks a save; an edit that does says why beside its input.
    void storedValuesNeverBlockTheSave_data() {
        // An input passes if it equals the stored value or meets the pattern. "Д'Анджело-Петрова"
        // therefore passes untouched and also when typed back, while the shorter "Д'Анджело"
        // differs from what is stored, is judged by the pattern, and fails on its apostrophe.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("edited");
        QTest::addColumn<bool>("enabled");
        const QString none; // left as stored
        QTest::newRow("stored apostrophe, untouched")
            << s("last_name") << s("Д'Анджело-Петрова") << none << true;
        QTest::newRow("stored apostrophe, email edited")
            << s("last_name") << s("Д'Анджело-Петрова") << s("@") << true;
        QTest::newRow("stored apostrophe, typed back")
            << s("last_name") << s("Д'Анджело-Петрова") << s("Д'Анджело-Петрова") << true;
        QTest::newRow("stored apostrophe, edited still bad")
            << s("last_name") << s("Д'Анджело-ПетРова") << s("Д'Анджело") << false;
        QTest::newRow("stored apostrophe, edited good")
            << s("last_name") << s("Д'Анджело") << s("Петрова") << true;
        QTest::newRow("stored first name with ё") << s("first_name") << s("Пётр") << none << true;
        QTest::newRow("first name edited to digits") << s("first_name") << s("Мария") << s("Мария2") << false;
        QTest::newRow("stored odd e-mail") << s("email") << s("maria@пример.бг") << none << true;
        QTest::newRow("e-mail edited to bad") << s("email") << s("maria@example.bg") << s("maria@") << false;
    }
    void storedValuesNeverBlockTheSave() {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, edited);
        QFETCH(bool, enabled);
        Screen screen(0);
        // An apostrophe inside an SQL text must be doubled, otherwise it would end the text early
        // and the update would fail. The field is still compared with the single one.
        QString literal = stored;
        literal.replace(QLatin1Char('\''), s("''"));
        QVERIFY(screen.f.db.exec(s("UPDATE users SET %1 = '%2'").arg(column, literal)));
        emit screen.handle.updateDBSignal();
        SettingsComponent& settings = *screen.settings;
        // Maps each column to the setter of its input, so one test body serves all three. The
        // lambdas hold a reference to `settings` and are used only within this function.
        const std::map<QString, std::function<void(const QString&)>> setters{
            {s("email"), [&](const QString& t) { settings.setEmail(t); }},
            {s("first_name"), [&](const QString& t) { settings.setFirstName(t); }},
            {s("last_name"), [&](const QString& t) { settings.setLastName(t); }}};
        // "@" stands for an edit of the e-mail instead.
        if (edited == s("@"))
            settings.setEmail(s("new@example.bg"));
        else if (!edited.isNull())
            setters.at(column)(edited);
        QCOMPARE(settings.updateBtnEnabled(), enabled);

        const QString reason = column == s("email")        ? settings.emailError()
                               : column == s("first_name") ? settings.firstNameError()
                                                           : settings.lastNameError();
        const QString key = column == s("email") ? s("invalidEmailError") : s("invalidNameError");
        QCOMPARE(reason, enabled ? QString() : screen.f.texts.text(key));
        // Guards the comparison above: if the text for the key were itself empty, that comparison
        // would pass without any reason being shown to the user.
        QVERIFY(enabled || !reason.isEmpty());
        // The other inputs give no reason.
        const int reasons = int(!settings.emailError().isEmpty()) +
                            int(!settings.firstNameError().isEmpty()) +
                            int(!settings.lastNameError().isEmpty());
        // Exactly one input may carry a reason when the save is blocked, and none when it is
        // allowed, so an error cannot appear beside the wrong field.
        QCOMPARE(reasons, enabled ? 0 : 1);
    }

    // The details hold the edited values together with the untouched first name. The date is given
    // as ISO text and the gender as the number 1, the same forms the stored row uses.
    void collectsTheDetailsToSave() {
        Screen screen(0);
        SettingsComponent& settings = *screen.settings;
        settings.setEmail(QString());
        settings.setLastName(s("Петрова"));
        settings.setGenderMale(true);
        settings.dob()->setDate(QDate(1990, 2, 3));
        const QVariantMap details = settings.collectDetails();
        QCOMPARE(details.value(s("dob")), QVariant(s("1990-02-03")));
        // Both checks are needed: an emptied e-mail must be present as a key and hold null. A null
        // value alone would not tell this from a missing key, because `value` returns an invalid
        // variant for that, which is null too.
        QVERIFY(details.contains(s("email")));
        QVERIFY(details.value(s("email")).isNull());
        QCOMPARE(details.value(s("first_name")), QVariant(s("Мария")));
        QCOMPARE(details.value(s("last_name")), QVariant(s("Петрова")));
        QCOMPARE(details.value(s("gender")), QVariant(1));
        // Exactly five entries, so the phone number and the PIN, which the screen only displays,
        // are not part of what is saved.
        QCOMPARE(details.size(), 5);
    }

    // Details equal to the stored ones count as done: the screen closes and scrolls back to its
    // top as after a real save, but no request goes out.
    void unchangedSaveClosesAndSendsNothing() {
        Screen screen(0);
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        QSignalSpy top(screen.settings.get(), &SettingsComponent::scrollToTopRequested);
        QVERIFY(screen.saveAndWait());
        QCOMPARE(hide.size(), 1);
        QCOMPARE(top.size(), 1);
        QVERIFY(screen.f.apiRequests().isEmpty());
    }

    void changedDetailsAreSavedAndTheScreenCloses() {
        Screen screen(0);
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        screen.settings->setFirstName(s("Мариела"));
        screen.settings->setGenderMale(true);
        QVERIFY(screen.saveAndWait());
        QCOMPARE(hide.size(), 1);
        // Comparing the whole list checks two things at once: that command 2 was sent, and that it
        // was the only one.
        QCOMPARE(screen.f.commandsSent(), QList<int>{2});
        // The new values must also have reached the local database, otherwise the next reload
        // would put the old ones back into the fields.
        const QVariantMap row = screen.storedRow();
        QCOMPARE(row.value(s("first_name")).toString(), s("Мариела"));
        QCOMPARE(row.value(s("gender")).toInt(), 1);
        QVERIFY(!screen.settings->errorLabelShown());
    }

    // A stored 1900-01-01 stands for no date and is shown as 1910-01-01. The shown date then
    // differs from the stored one, so pressing save sends it even though the user edited nothing,
    // unlike the unchanged save above.
    void noDateOfBirthShowsAs1910AndSavingSendsIt() {
        Screen screen(0);
        QVERIFY(screen.f.db.exec(s("UPDATE users SET dob = '1900-01-01'")));
        emit screen.handle.updateDBSignal();
        QCOMPARE(screen.settings->dob()->date(), QDate(1910, 1, 1));
        QVERIFY(screen.saveAndWait());
        QCOMPARE(screen.f.commandsSent(), QList<int>{2});
        // Only the first ten characters are compared, the length of "1910-01-01", so a time stored
        // after the date does not matter.
        QCOMPARE(screen.storedRow().value(s("dob")).toString().left(10), s("1910-01-01"));
    }

    // A time after the date is ignored. The marker date, an absent value and a text that is no
    // date all end at the same fallback, 1910-01-01, so the spinner always has a valid date to
    // show.
    void storedDateOfBirth_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QDate>("shown");
        QTest::newRow("a date") << s("UPDATE users SET dob = '1979-11-03'") << QDate(1979, 11, 3);
        QTest::newRow("with a time") << s("UPDATE users SET dob = '1979-11-03 00:00:00'")
                                     << QDate(1979, 11, 3);
        QTest::newRow("no date") << s("UPDATE users SET dob = '1900-01-01'") << QDate(1910, 1, 1);
        QTest::newRow("absent") << s("UPDATE users SET dob = NULL") << QDate(1910, 1, 1);
        QTest::newRow("unreadable") << s("UPDATE users SET dob = 'soon'") << QDate(1910, 1, 1);
    }
    void storedDateOfBirth() {
        QFETCH(QString, sql);
        QFETCH(QDate, shown);
        Screen screen(0);
        QVERIFY(screen.f.db.exec(sql));
        emit screen.handle.updateDBSignal();
        QCOMPARE(screen.settings->dob()->date(), shown);
    }

    void refusedSaveShowsTheErrorOnceAndStaysOpen() {
        Screen screen(0);
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        QSignalSpy toError(screen.settings.get(), &SettingsComponent::scrollToErrorRequested);
        // The fault stays in force until `resetFaults`, so the first and the second save are both
        // refused.
        QVERIFY(screen.f.server.setFault(ReferenceServer::Fault::error(1).on(ReferenceServer::Route::Api)));
        screen.settings->setFirstName(s("Мариела"));

        QVERIFY(screen.saveAndWait());
        QVERIFY(screen.settings->errorLabelShown());
        QCOMPARE(screen.settings->errorText(), s("text:tryAgainError"));
        QCOMPARE(toError.size(), 1);
        QCOMPARE(hide.size(), 0);
        // The edit stays in its field after a refusal, so the user can press save again without
        // typing it anew.
        QCOMPARE(screen.settings->firstName(), s("Мариела"));

        QVERIFY(screen.saveAndWait());
        // Still one request to scroll: the second refusal finds the error label already open and
        // does not move the screen again.
        QCOMPARE(toError.size(), 1);
        QVERIFY(screen.settings->errorLabelShown());

        // The server takes it now: the label collapses and the screen closes.
        QVERIFY(screen.f.server.resetFaults());
        QVERIFY(screen.saveAndWait());
        QVERIFY(!screen.settings->errorLabelShown());
        QVERIFY(screen.settings->errorText().isEmpty());
        // The count covers all three attempts, so neither refusal closed the screen and the
        // successful save closed it once.
        QCOMPARE(hide.size(), 1);
        QCOMPARE(screen.storedRow().value(s("first_name")).toString(), s("Мариела"));
    }

    void secondPressWhileSavingDoesNothing() {
        Screen screen(0);
        // The delay holds the first save open long enough for the second press to fall inside it.
        // `saving()` is already true when the first call returns, and that is what turns the
        // second press away.
        QVERIFY(screen.f.server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Api)));
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        screen.settings->setLastName(s("Петрова"));
        screen.settings->updateUserDetails();
        QVERIFY(screen.settings->saving());
        screen.settings->updateUserDetails();
        QTRY_VERIFY_WITH_TIMEOUT(!screen.settings->saving(), 30000);
        // One command and one close prove that the second press was dropped, not queued to run
        // after the first.
        QCOMPARE(screen.f.commandsSent(), QList<int>{2});
        QCOMPARE(hide.size(), 1);
    }

    // A slow save shows on the button while it runs; one that went through is confirmed
    // briefly, one that did not or sent nothing is not.
    void slowSaveShowsProgressThenAConfirmation_data() {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("edit");
        QTest::newRow("saved") << false << true;
        QTest::newRow("refused") << true << true;
        QTest::newRow("nothing changed") << false << false;
    }
    void slowSaveShowsProgressThenAConfirmation() {
        QFETCH(bool, refused);
        QFETCH(bool, edit);
        Screen screen(0);
        SettingsComponent& settings = *screen.settings;
        ReferenceServer::Fault fault =
            refused ? ReferenceServer::Fault::error(1) : ReferenceServer::Fault::delay(400);
        // The fault is set before the save starts, so it applies to that request. When nothing was
        // edited no request goes out, and the delay has no effect.
        QVERIFY(screen.f.server.setFault(fault.on(ReferenceServer::Route::Api)));
        QSignalSpy saving(&settings, &SettingsComponent::savingChanged);
        QSignalSpy notice(&settings, &SettingsComponent::savedNoticeChanged);
        if (edit)
            settings.setFirstName(s("Мариела"));
        settings.updateUserDetails();
        // With no edit the press starts no save, so there is no running state to check. With one,
        // the confirmation must wait until the save has ended.
        if (edit) {
            QVERIFY(settings.saving());
            QVERIFY(settings.savedNotice().isEmpty());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!settings.saving(), 30000);
        if (edit)
            QCOMPARE(saving.size(), 2);
        if (refused || !edit) {
            QVERIFY(settings.savedNotice().isEmpty());
            // The empty text alone could also mean a notice that came and went. The spy shows that
            // it never changed at all.
            QVERIFY(notice.isEmpty());
            return;
        }
        QCOMPARE(settings.savedNotice(), s("text:savedNotice"));
        // It goes by itself.
        QVERIFY(notice.wait(SettingsComponent::NOTICE_MS + 5000));
        QVERIFY(settings.savedNotice().isEmpty());
    }

    void cancelClosesAndSendsNothing() {
        Screen screen(0);
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        screen.settings->setEmail(s("other@example.bg"));
        screen.settings->cancel();
        QCOMPARE(hide.size(), 1);
        // Cancel closes the screen, and the reload that follows replaces the abandoned e-mail with
        // the stored one, so the edit does not reappear when the screen is opened again.
        emit screen.handle.updateDBSignal();
        QCOMPARE(screen.settings->email(), s("maria.demo@example.bg"));
        QVERIFY(screen.f.apiRequests().isEmpty());
    }

    void cancelDuringASaveIsNotFollowedByASecondClose() {
        Screen screen(0);
        QVERIFY(screen.f.server.setFault(ReferenceServer::Fault::delay(300).on(ReferenceServer::Route::Api)));
        QSignalSpy hide(&screen.handle, &SettingsScreenHandle::hideSettingsComponentSignal);
        screen.settings->setLastName(s("Петрова"));
        screen.settings->updateUserDetails();
        // Cancel closes the screen at once but does not stop the save already under way. When that
        // save ends, it must not ask to close again, since the screen might have been reopened in
        // the meantime.
        screen.settings->cancel();
        QCOMPARE(hide.size(), 1);
        emit screen.handle.updateDBSignal(); // what the home view does once the screen is out
        QTRY_VERIFY_WITH_TIMEOUT(!screen.settings->saving(), 30000);
        QCOMPARE(hide.size(), 1);
        // The reload during the save could only bring back the old last name. The new one seen
        // below therefore comes from the save, which updates the fields even after a cancel.
        QVERIFY(!screen.settings->errorLabelShown());
        // The save went through, and the fields show it.
        QCOMPARE(screen.settings->lastName(), s("Петрова"));
    }

    // The texts are replaced after the screen was built and the titles follow at once, with no
    // reload signal. No member is needed, since the titles do not depend on stored data.
    void textsFollowTheLanguage() {
        Screen screen(-1);
        screen.f.setTexts(s("new:"));
        QCOMPARE(screen.settings->phoneNumberTitle(), s("new:phoneNumberTitle"));
        QCOMPARE(screen.settings->pinTitle(), s("new:pinTitle"));
        QCOMPARE(screen.settings->dobTitle(), s("new:dobTitle"));
        QCOMPARE(screen.settings->maleTitle(), s("new:maleTitle"));
        QCOMPARE(screen.settings->femaleTitle(), s("new:femaleTitle"));
        QCOMPARE(screen.settings->updateBtnTitle(), s("new:updateBtnTitle"));
        QCOMPARE(screen.settings->cancelBtnTitle(), s("new:cancelBtnTitle"));
        QVERIFY(!screen.settings->emailTitle().isEmpty());
    }

    // The spinner covers the years 1900 to 2024 and must hold a real date after each single
    // change, whichever part is turned first.
    void dateSpinnerKeepsADayOfTheMonth() {
        DateSpinnerModel spinner(1900, 2024);
        spinner.setDate(QDate(2023, 3, 31));
        // February 2023 has no 31st, so the day is drawn back to 28. Moving to the leap year 2020
        // then raises the length of the month to 29.
        spinner.setMonth(2);
        QCOMPARE(spinner.date(), QDate(2023, 2, 28));
        spinner.setYear(2020);
        QCOMPARE(spinner.daysInMonth(), 29);
        // A year outside the range is brought to the nearest end, here 1900. Year indexes count
        // from zero, so the last one is the count minus one and gives 2024.
        spinner.setYear(1800);
        QCOMPARE(spinner.year(), 1900);
        spinner.setYearIndex(spinner.yearCount() - 1);
        QCOMPARE(spinner.year(), 2024);
        // An invalid date is ignored and the spinner keeps what it showed, so the year is still
        // 2024.
        spinner.setDate(QDate());
        QCOMPARE(spinner.year(), 2024);
    }
};

// Needs an event loop for the server's answers and the notice timer but no GUI, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestSettingsComponent)
#include "tst_settingscomponent.moc"
