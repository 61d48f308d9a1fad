#pragma once
// The catalogue of section Strings of the language files: every key the
// client looks up, with its built-in Russian text (shown when no language
// file is loaded or the file lacks the key). Code asks for a text by its
// entry (lang::TranslateText(lang::kButtonFind)), never by a key written
// again; the language-file test checks every shipped file against
// kAllStrings.
//
// A new text: one entry here, added to kAllStrings, and the key with its
// translation in every dist/lang_*.ini.

namespace lang {

struct Text {
  const char* key;
  const char* builtIn;  // UTF-8
};

// The import of records from a file.
inline constexpr Text kImportChoose{"Import.Choose", "Выберите файл для импорта"};
inline constexpr Text kImportFilter{"Import.Filter", "Таблицы (*.csv *.xlsx);;Все файлы (*)"};
inline constexpr Text kImportUnreadable{"Import.Unreadable", "Файл не прочитан:"};
inline constexpr Text kImportNoRows{"Import.NoRows", "В файле %1 нет строк с записями под строкой заголовков."};
inline constexpr Text kImportSkip{"Import.Skip", "(не импортировать)"};
inline constexpr Text kImportSummary{
    "Import.Summary", "Строк с данными: %1. К импорту: %2. Совпадают с записями реестра: %3. С ошибками: %4."};
inline constexpr Text kImportProblem{"Import.Problem", "Строка %1, столбец %2: %3"};
inline constexpr Text kImportRowProblem{"Import.RowProblem", "Строка %1: %2"};
inline constexpr Text kImportStatus{"Import.Status", "Состояние"};
inline constexpr Text kImportStatusNew{"Import.StatusNew", "Новая"};
inline constexpr Text kImportStatusDuplicate{"Import.StatusDuplicate", "Совпадает"};
inline constexpr Text kImportStatusError{"Import.StatusError", "Ошибка"};
inline constexpr Text kImportDuplicateHint{"Import.DuplicateHint",
                                           "В реестре уже есть запись с этими номером договора и наименованием."};
inline constexpr Text kImportDone{"Import.Done", "Импортировано записей: %1."};
inline constexpr Text kImportFailed{"Import.Failed", "Записи не импортированы, реестр не изменён:"};
inline constexpr Text kImportNothing{"Import.Nothing", "Нет записей для импорта."};
// The import window: its progress and its cancel.
inline constexpr Text kImportCancelled{"Import.Cancelled", "Импорт отменён, реестр не изменён."};
inline constexpr Text kImportWorking{"Import.Working", "Импорт записей"};
inline constexpr Text kImportReading{"Import.Reading", "Чтение файла…"};
inline constexpr Text kImportChecking{"Import.Checking", "Проверка строк…"};
inline constexpr Text kImportWriting{"Import.Writing", "Запись в реестр…"};
inline constexpr Text kImportCommitting{"Import.Committing", "Сохранение в реестре…"};
inline constexpr Text kImportRowsOf{"Import.RowsOf", "%1 из %2"};
inline constexpr Text kMsgImportNoExpiry{"Msg.ImportNoExpiry", "Поле «%1»: не указана дата окончания."};
inline constexpr Text kMsgImportAmbiguousName{"Msg.ImportAmbiguousName",
                                              "Поле «%1»: «%2» встречается в списке несколько раз."};
inline constexpr Text kMsgImportTooLong{"Msg.ImportTooLong", "Поле «%1»: текст длиннее %2 знаков."};
inline constexpr Text kMsgImportNotAFlag{"Msg.ImportNotAFlag", "Поле «%1»: «%2» не является отметкой (+ или пусто)."};
inline constexpr Text kMsgImportOtherDepartment{
    "Msg.ImportOtherDepartment",
    "Поле «%1»: отдел «%2» не ваш. Руководитель отдела импортирует записи только в свой отдел."};

// Notice mail (quorix-notify).
inline constexpr Text kMailSubject{"Mail.Subject", "Сроки записей реестра подходят к концу: %1"};
inline constexpr Text kMailGreeting{"Mail.Greeting", "Здравствуйте, %1!"};
inline constexpr Text kMailIntro{"Mail.Intro", "Подходят к концу сроки лицензий и договоров, за которые вы отвечаете:"};
inline constexpr Text kMailName{"Mail.Name", "Наименование"};
inline constexpr Text kMailContract{"Mail.Contract", "Номер договора"};
inline constexpr Text kMailExpires{"Mail.Expires", "Дата окончания"};
inline constexpr Text kMailDaysLeft{"Mail.DaysLeft", "Осталось дней"};
inline constexpr Text kMailExpiredDaysAgo{"Mail.ExpiredDaysAgo", "истёк %1 дн. назад"};
inline constexpr Text kMailClosing{
    "Mail.Closing",
    "Продлите договоры или снимите отметки уведомлений в карточке записи. Письмо отправлено программой Quorix Desk."};
inline constexpr Text kMailSummarySubject{"Mail.SummarySubject", "Сводка уведомлений о сроках: %1"};
inline constexpr Text kMailSummarySent{"Mail.SummarySent", "Отправлено ответственным:"};
inline constexpr Text kMailSummaryNoAddress{"Mail.SummaryNoAddress", "Нет адреса электронной почты, сообщите сами:"};
inline constexpr Text kMailSummaryFailed{"Mail.SummaryFailed", "Не доставлено, повтор при следующем запуске:"};
inline constexpr Text kMailNoResponsible{"Mail.NoResponsible", "Ответственный не указан"};
inline constexpr Text kMailDateFormat{"Mail.DateFormat", "dd.MM.yyyy"};

// Notice mail (quorix-notify): the last day to cancel, auto-renewal and the
// escalation of undecided records.
inline constexpr Text kMailCancelBy{"Mail.CancelBy", "Отказ до"};
inline constexpr Text kMailDaysToCancel{"Mail.DaysToCancel", "осталось %1 дн."};
inline constexpr Text kMailCancelPassed{"Mail.CancelPassed", "прошёл %1 дн. назад"};
inline constexpr Text kMailAutoRenews{"Mail.AutoRenews", "Продлевается автоматически, если не отказаться"};
inline constexpr Text kMailResponsible{"Mail.Responsible", "Ответственный"};
inline constexpr Text kMailEscalationSubject{"Mail.EscalationSubject", "Нет решения о продлении: %1"};
inline constexpr Text kMailEscalationIntro{
    "Mail.EscalationIntro",
    "По этим лицензиям и договорам не принято решение о продлении, а последний день для отказа близок:"};
inline constexpr Text kMailEscalationClosing{
    "Mail.EscalationClosing",
    "Запишите решение в карточке записи или попросите об этом ответственного. Письмо отправлено программой Quorix "
    "Desk."};

// Notice mail (quorix-notify): an escalation the mail server refused, in the
// administrators' summary.
inline constexpr Text kMailSummaryEscalationFailed{
    "Mail.SummaryEscalationFailed", "Нет решения о продлении: эскалация не доставлена, повтор при следующем запуске:"};

// Messages.
inline constexpr Text kMsgCategoryNameRequired{"Msg.CategoryNameRequired", "Укажите название категории!"};
inline constexpr Text kMsgUserGuideNotFound{"Msg.UserGuideNotFound", "Руководство пользователя не найдено."};
inline constexpr Text kMsgNotANumber{"Msg.NotANumber", "Поле «%1»: «%2» не является числом."};
inline constexpr Text kMsgNotAWholeNumber{"Msg.NotAWholeNumber", "Поле «%1»: «%2» не является целым числом."};
inline constexpr Text kMsgNotADate{"Msg.NotADate",
                                   "Поле «%1»: «%2» не является датой. Укажите дату в виде ГГГГ-ММ-ДД."};
inline constexpr Text kMsgNameNotInList{"Msg.NameNotInList",
                                        "Поле «%1»: «%2» нет в списке. Выберите значение из списка."};
inline constexpr Text kMsgNoRightToChange{"Msg.NoRightToChange", "У вас нет прав на изменение записи «%1»."};
inline constexpr Text kMsgSelectionChanged{
    "Msg.SelectionChanged",
    "Выбор строк изменился после того, как поля показали их общие значения. Ничего не сохранено: нажмите «Отменить» "
    "и начните правку заново."};
inline constexpr Text kMsgNoRightToCategories{"Msg.NoRightToCategories", "У вас нет прав на изменение категорий."};
inline constexpr Text kMsgNoRightToUsers{"Msg.NoRightToUsers",
                                         "Изменять пользователей и контакты может только администратор."};
inline constexpr Text kMsgNotAWebAddress{"Msg.NotAWebAddress", "«%1» не является веб-адресом (http:// или https://)."};
inline constexpr Text kMsgPasswordNotSaved{
    "Msg.PasswordNotSaved",
    "Пароль не сохранён: на этом компьютере нет хранилища паролей. Остальные данные входа сохранены."};
inline constexpr Text kMsgChangedMeanwhile{
    "Msg.ChangedMeanwhile", "Запись изменена или удалена другим пользователем, ваши изменения не сохранены."};
inline constexpr Text kMsgCancelToReread{
    "Msg.CancelToReread",
    "Нажмите «Отменить»: список будет перечитан, и правку можно будет начать заново с сохранённой записи."};
inline constexpr Text kMsgNothingToSave{"Msg.NothingToSave",
                                        "Запись не сохранена: правка была прервана. Начните её заново."};
inline constexpr Text kMsgFinishEditFirst{"Msg.FinishEditFirst", "Сначала сохраните или отмените правку записи."};
inline constexpr Text kMsgCloseWithoutSaving{"Msg.CloseWithoutSaving",
                                             "Запись не сохранена. Закрыть программу без сохранения?"};
inline constexpr Text kMsgPasswordEmpty{"Msg.PasswordEmpty", "Пароль не может быть пустым."};
inline constexpr Text kMsgPasswordsDiffer{"Msg.PasswordsDiffer", "Пароли не совпадают."};
inline constexpr Text kMsgUnexpectedError{"Msg.UnexpectedError", "Непредвиденная ошибка."};
inline constexpr Text kMsgConnectFailed{"Msg.ConnectFailed", "Ошибка подключения к демо-базе QuorixDemo:"};
inline constexpr Text kMsgCreateDemoDatabase{
    "Msg.CreateDemoDatabase", "Выполните CreateQuorixDemo.sql на выбранном SQL Server и повторите вход."};

// The register's editor.
inline constexpr Text kMsgDeleteLicense{"Msg.DeleteLicense", "Удалить выбранную лицензию?"};
inline constexpr Text kMsgNoExpiryDate{"Msg.NoExpiryDate", "Не указана дата окончания лицензии!"};

// Categories, users and their sign-in.
inline constexpr Text kMsgDeleteCategory{"Msg.DeleteCategory", "Удалить категорию %1?"};
inline constexpr Text kMsgDeleteConfirmation{"Msg.DeleteConfirmation", "Подтверждение удаления:"};
inline constexpr Text kMsgDeleteRecord{"Msg.DeleteRecord", "Удалить запись?"};
inline constexpr Text kMsgSaveChanges{"Msg.SaveChanges", "Изменения не сохранены. Сохранить их?"};
inline constexpr Text kMsgPersonInUse{"Msg.PersonInUse",
                                      "«%1» указан ответственным в записях реестра (%2) и не может быть удалён."};
inline constexpr Text kMsgPersonHasSignIn{"Msg.PersonHasSignIn",
                                          "У «%1» есть вход в программу. Сначала уберите вход, затем удалите запись."};
inline constexpr Text kMsgSignInNameRequired{"Msg.SignInNameRequired", "Укажите имя входа."};
inline constexpr Text kMsgSignInTaken{"Msg.SignInTaken", "Имя входа «%1» уже принадлежит: %2."};
inline constexpr Text kMsgSignInSaved{"Msg.SignInSaved",
                                      "Вход «%1» сохранён: войти можно с этим именем и новым паролем."};
inline constexpr Text kMsgRemoveSignIn{"Msg.RemoveSignIn",
                                       "Убрать вход «%1»? С этим именем больше нельзя будет войти."};
inline constexpr Text kMsgOwnSignIn{"Msg.OwnSignIn", "Свой собственный вход убрать нельзя."};

// The notice of the demo database's sign-ins with the public password.
inline constexpr Text kDemoLoginsNotice{
    "DemoLogins.Notice",
    "У этих демонстрационных входов общий пароль, напечатанный в README: войти с ними может любой, кто его "
    "прочёл. Уберите входы или задайте им новые пароли. Позже это можно сделать в окне «Пользователи»."};
inline constexpr Text kDemoLoginsOwn{"DemoLogins.Own",
                                     "Вы вошли как «%1»: этот вход не убирается. Задайте ему новый пароль."};
inline constexpr Text kDemoLoginsRemove{"DemoLogins.Remove", "Убрать демо-входы"};
inline constexpr Text kDemoLoginsPasswords{"DemoLogins.Passwords", "Задать новые пароли…"};
inline constexpr Text kDemoLoginsLater{"DemoLogins.Later", "Позже"};
inline constexpr Text kDemoLoginsConfirmRemove{
    "DemoLogins.ConfirmRemove", "Убрать входы %1? Сотрудники останутся в списке как контакты без входа."};
inline constexpr Text kDemoLoginsRemoved{"DemoLogins.Removed",
                                         "Входы убраны: %1. Сотрудники остались в списке как контакты без входа."};
inline constexpr Text kDemoLoginsPasswordsSet{"DemoLogins.PasswordsSet", "Новые пароли заданы: %1."};
inline constexpr Text kDemoLoginsStopped{"DemoLogins.Stopped", "Вход «%1» не изменён:"};
inline constexpr Text kDemoLoginsNotReached{"DemoLogins.NotReached", "Не изменены: %1."};
inline constexpr Text kDemoLoginsAskAdministrator{
    "DemoLogins.AskAdministrator",
    "Изменить или убрать входы может только администратор сервера: во встроенном движке войдите под своей "
    "учётной записью (Windows-авторизация), на SQL Server — под входом с ролью sysadmin или securityadmin."};

// Backup, restore, the change log and the export.
inline constexpr Text kMsgBackupNoConnection{"Msg.BackupNoConnection", "Не задано подключение к базе данных."};
inline constexpr Text kMsgBackupNotConnected{"Msg.BackupNotConnected", "Нет подключения к SQL Server."};
inline constexpr Text kMsgBackupNoFolder{"Msg.BackupNoFolder", "Не задан каталог для резервной копии."};
inline constexpr Text kMsgBackupNoFolderMade{"Msg.BackupNoFolderMade", "Не удалось создать каталог %1."};
inline constexpr Text kMsgBackupBadName{"Msg.BackupBadName",
                                        "Имя базы данных «%1» содержит знаки, недопустимые в имени файла."};
inline constexpr Text kMsgBackupNotOnServer{
    "Msg.BackupNotOnServer",
    "Этот сервер не выполняет BACKUP DATABASE и RESTORE DATABASE: копию базы данных на нём делают и восстанавливают "
    "средствами самого сервера. Сервер: %1"};
inline constexpr Text kMsgBackupCreated{"Msg.BackupCreated", "Резервная копия базы данных создана:"};
inline constexpr Text kMsgBackupFailed{"Msg.BackupFailed", "Ошибка при создании резервной копии:"};
inline constexpr Text kMsgRestoreChoose{"Msg.RestoreChoose", "Выберите резервную копию базы данных"};
inline constexpr Text kMsgRestoreFilter{"Msg.RestoreFilter", "Резервные копии (*.bak);;Все файлы (*)"};
inline constexpr Text kMsgRestoreConfirm{
    "Msg.RestoreConfirm",
    "Заменить базу данных «%1» копией из файла %2? Всё, что изменено в базе после создания копии, будет потеряно."};
inline constexpr Text kMsgRestoreNotRegister{"Msg.RestoreNotRegister",
                                             "Файл %1 не является копией базы данных реестра: в нём нет таблиц %2."};
inline constexpr Text kMsgRestored{"Msg.Restored", "База данных восстановлена из копии:"};
inline constexpr Text kMsgRestoreKept{"Msg.RestoreKept", "Прежняя база данных сохранена в файле:"};
inline constexpr Text kMsgRestoreFailed{"Msg.RestoreFailed", "Ошибка при восстановлении из копии:"};
inline constexpr Text kMsgLogTableMissing{"Msg.LogTableMissing", "Таблица логов LicLogs не найдена."};
inline constexpr Text kMsgExportFailed{"Msg.ExportFailed", "Ошибка при экспорте в Excel:"};
inline constexpr Text kMsgExportNoViewer{"Msg.ExportNoViewer",
                                         "Книга сохранена в файле %1, но программа для её открытия не найдена."};
inline constexpr Text kExportSheet{"Export.Sheet", "Лицензии"};

// The export's save chooser and progress, and a document no program opens
// (export, user guide).
inline constexpr Text kExportSaveTitle{"Export.SaveTitle", "Сохранить выгрузку в Excel"};
inline constexpr Text kExportFilter{"Export.Filter", "Книги Excel (*.xlsx)"};
inline constexpr Text kExportReading{"Export.Reading", "Чтение списка…"};
inline constexpr Text kExportProgress{"Export.Progress", "Записано строк: %1 из %2"};
inline constexpr Text kMsgUserGuideNoViewer{
    "Msg.UserGuideNoViewer",
    "Руководство пользователя находится в файле %1, но программа для его открытия не найдена."};
inline constexpr Text kShellOpenFolder{"Shell.OpenFolder", "Открыть папку"};
inline constexpr Text kShellCopyPath{"Shell.CopyPath", "Копировать путь"};

// The banner and the about window.
inline constexpr Text kLabelName{"Label.Name", "Quorix Desk"};
inline constexpr Text kLabelAuthor{"Label.Author", "© Quorix Desk"};
inline constexpr Text kLabelVersion{"Label.Version", "Версия"};
// The main window's version label: the version, then the program file's date.
inline constexpr Text kLabelVersionDate{"Label.VersionDate", "Версия %1 от %2"};

// The items of the type filter.
inline constexpr Text kTypeAll{"Type.All", "Все типы"};
inline constexpr Text kTypeContract{"Type.Contract", "Договоры"};
inline constexpr Text kTypeLicense{"Type.License", "Лицензии"};
// The type of one record as the type column and the editor show it; the
// database keeps the Russian word whatever the language.
inline constexpr Text kTypeLicenseRecord{"Type.LicenseRecord", "Лицензия"};
inline constexpr Text kTypeContractRecord{"Type.ContractRecord", "Договор"};

// The search fields.
inline constexpr Text kSearchName{"Search.Name", "Наименование"};
inline constexpr Text kSearchStartDate{"Search.StartDate", "Дата начала"};
inline constexpr Text kSearchExpireDate{"Search.ExpireDate", "Дата окончания"};
inline constexpr Text kSearchDaysLeft{"Search.DaysLeft", "Осталось дней"};
inline constexpr Text kSearchDescription{"Search.Description", "Описание"};
inline constexpr Text kSearchResponsiblePerson{"Search.ResponsiblePerson", "Ответственный"};
inline constexpr Text kSearchCategory{"Search.Category", "Категория"};
inline constexpr Text kSearchContractNumber{"Search.ContractNumber", "Номер договора"};
inline constexpr Text kSearchContractorName{"Search.ContractorName", "Наименование контрагента"};
inline constexpr Text kSearchDepartment{"Search.Department", "Отдел"};
inline constexpr Text kSearchCancelBy{"Search.CancelBy", "Отказ до"};
inline constexpr Text kSearchCurrency{"Search.Currency", "Валюта"};

// Command captions.
inline constexpr Text kButtonCreateNew{"Button.CreateNew", "Создать новый"};
inline constexpr Text kButtonClone{"Button.Clone", "Клонировать"};
inline constexpr Text kButtonEdit{"Button.Edit", "Редактировать"};
inline constexpr Text kButtonSave{"Button.Save", "Сохранить"};
inline constexpr Text kButtonFind{"Button.Find", "Найти"};
inline constexpr Text kButtonDelete{"Button.Delete", "Удалить"};
inline constexpr Text kButtonReturnAll{"Button.ReturnAll", "Вернуть всё"};
inline constexpr Text kButtonCancel{"Button.Cancel", "Отменить"};

// The list of records whose notice window has opened.
inline constexpr Text kDueTitle{"Due.Title", "Истекают"};
inline constexpr Text kDueDontShow{"Due.DontShow", "Не показывать при входе"};
inline constexpr Text kDueEmpty{"Due.Empty", "Нет записей, о сроке которых пора предупредить."};
inline constexpr Text kDueHint{"Due.Hint", "Двойной щелчок по строке показывает запись в реестре."};
inline constexpr Text kDueNotListed{"Due.NotListed",
                                    "Записи «%1» нет в реестре при выбранном фильтре: она неактивна, удалена или "
                                    "вне выбранных дат."};

// The cost totals of the register.
inline constexpr Text kTotalsNoDepartment{"Totals.NoDepartment", "(без отдела)"};
inline constexpr Text kTotalsNoCategory{"Totals.NoCategory", "(без категории)"};
inline constexpr Text kTotalsTotal{"Totals.Total", "Итого"};
inline constexpr Text kTotalsRecords{"Totals.Records", "Записей"};
inline constexpr Text kTotalsSum{"Totals.Sum", "Сумма"};
inline constexpr Text kTotalsExpiring{"Totals.Expiring", "Истекает за 90 дней"};
inline constexpr Text kTotalsSheet{"Totals.Sheet", "Итоги"};
// The cost totals: per currency and by year.
inline constexpr Text kTotalsCurrency{"Totals.Currency", "Валюта"};
inline constexpr Text kTotalsYear{"Totals.Year", "Год"};
inline constexpr Text kTotalsNoYear{"Totals.NoYear", "(без даты)"};

// The main window's status bar.
inline constexpr Text kStatusRecords{"Status.Records", "Записей: %1"};
inline constexpr Text kStatusRecordsLoading{"Status.RecordsLoading", "Записей: %1, загрузка…"};
inline constexpr Text kStatusUser{"Status.User", "Пользователь: %1 (%2)"};
inline constexpr Text kStatusServer{"Status.Server", "База данных: %1 на сервере %2"};
inline constexpr Text kStatusEmbedded{"Status.Embedded", "База данных: %1 (встроенная)"};

// The record editor, the bulk edit and the import: the renewal fields' values.
inline constexpr Text kMsgNumberOutOfRange{"Msg.NumberOutOfRange",
                                           "Поле «%1»: %2 — вне допустимых пределов (от %3 до %4)."};
inline constexpr Text kMsgNotACurrency{
    "Msg.NotACurrency", "Поле «%1»: «%2» не является кодом валюты. Введите три латинские буквы, например RUB."};
inline constexpr Text kMsgAutoRenewNeedsTerm{"Msg.AutoRenewNeedsTerm",
                                             "Для автопродления нужен срок продления: заполните поле «%1»."};

// The record editor: a cancel that would drop typed input, a bulk save's progress.
inline constexpr Text kMsgDropChanges{"Msg.DropChanges", "Отменить внесённые изменения?"};
inline constexpr Text kMsgBulkSaving{"Msg.BulkSaving", "Сохранение записей: %1 из %2"};

// The mail settings dialog (section [MAIL] of the settings file).
inline constexpr Text kMailSettingsNoRight{"MailSettings.NoRight",
                                           "Изменять настройки почты может только администратор."};
inline constexpr Text kMailSettingsServerMissing{"MailSettings.ServerMissing", "Укажите имя почтового сервера."};
inline constexpr Text kMailSettingsServerNotHost{
    "MailSettings.ServerNotHost",
    "«%1» не является именем сервера: укажите имя узла или IP-адрес без пути и пробелов."};
inline constexpr Text kMailSettingsSecurityUnknown{"MailSettings.SecurityUnknown",
                                                   "«%1» не является видом защиты соединения."};
inline constexpr Text kMailSettingsPortInvalid{"MailSettings.PortInvalid",
                                               "Порт «%1» должен быть числом от 1 до 65535."};
inline constexpr Text kMailSettingsFromMissing{"MailSettings.FromMissing", "Укажите адрес отправителя."};
inline constexpr Text kMailSettingsNotAnAddress{"MailSettings.NotAnAddress", "«%1» не является адресом почты."};
inline constexpr Text kMailSettingsUserWithoutTls{
    "MailSettings.UserWithoutTls",
    "Для входа на сервер нужна защита соединения (STARTTLS или TLS): иначе пароль передаётся открытым текстом."};
inline constexpr Text kMailSettingsPasswordRequired{"MailSettings.PasswordRequired", "Укажите пароль пользователя %1."};
inline constexpr Text kMailSettingsPasswordNotStored{
    "MailSettings.PasswordNotStored",
    "Хранилище учётных данных системы недоступно или не приняло пароль. Настройки не сохранены."};
inline constexpr Text kMailSettingsPasswordKept{"MailSettings.PasswordKept", "(сохранён в хранилище учётных данных)"};
inline constexpr Text kMailSettingsTestAddressMissing{"MailSettings.TestAddressMissing",
                                                      "Укажите адрес для проверочного письма."};
inline constexpr Text kMailSettingsTestSubject{"MailSettings.TestSubject", "Quorix Desk: проверочное письмо"};
inline constexpr Text kMailSettingsTestBody{
    "MailSettings.TestBody",
    "Это проверочное письмо Quorix Desk, отправленное через сервер %1. Уведомления о сроках пойдут тем же путём."};
inline constexpr Text kMailSettingsTestSent{"MailSettings.TestSent",
                                            "Проверочное письмо отправлено на адрес %1. Убедитесь, что оно пришло."};
inline constexpr Text kMailSettingsTestUnreachable{
    "MailSettings.TestUnreachable",
    "Почтовый сервер %1 недоступен: проверьте его имя и порт и что он принимает соединения с этого компьютера."};
inline constexpr Text kMailSettingsTestAuthRefused{"MailSettings.TestAuthRefused",
                                                   "Почтовый сервер отклонил имя пользователя или пароль."};
inline constexpr Text kMailSettingsTestSecure{
    "MailSettings.TestSecure",
    "Не удалось установить защищённое соединение с почтовым сервером: проверьте вид защиты и сертификат "
    "сервера."};
inline constexpr Text kMailSettingsTestNotTaken{"MailSettings.TestNotTaken",
                                                "Почтовый сервер не принял проверочное письмо."};

// The administration windows: the change-log viewer, the role names, the
// progress of a backup or restore.
inline constexpr Text kRoleAdministrator{"Role.Administrator", "Администратор"};
inline constexpr Text kRoleDepartmentHead{"Role.DepartmentHead", "Руководитель отдела"};
inline constexpr Text kRoleResponsible{"Role.Responsible", "Ответственный"};
inline constexpr Text kRoleObserver{"Role.Observer", "Наблюдатель"};
inline constexpr Text kLogRecord{"Log.Record", "Запись:"};
inline constexpr Text kLogRecordHint{"Log.RecordHint", "Номер или название"};
inline constexpr Text kLogUser{"Log.User", "Пользователь:"};
inline constexpr Text kLogAllUsers{"Log.AllUsers", "(все)"};
inline constexpr Text kLogFrom{"Log.From", "С"};
inline constexpr Text kLogTo{"Log.To", "По"};
inline constexpr Text kLogReset{"Log.Reset", "Сбросить"};
inline constexpr Text kLogExport{"Log.Export", "Экспорт в Excel…"};
inline constexpr Text kLogClose{"Log.Close", "Закрыть"};
inline constexpr Text kLogCount{"Log.Count", "Записей: %1"};
inline constexpr Text kLogChanges{"Log.Changes", "Изменения"};
inline constexpr Text kLogEmptyValue{"Log.EmptyValue", "(пусто)"};
inline constexpr Text kLogActionInsert{"Log.ActionInsert", "Создание"};
inline constexpr Text kLogActionUpdate{"Log.ActionUpdate", "Изменение"};
inline constexpr Text kLogActionDelete{"Log.ActionDelete", "Удаление"};
inline constexpr Text kLogCommentDeleted{"Log.CommentDeleted", "Запись помечена как удалённая"};
inline constexpr Text kLogCommentRestored{"Log.CommentRestored", "Запись восстановлена"};
inline constexpr Text kLogCommentRemoved{"Log.CommentRemoved", "Запись удалена из таблицы"};
inline constexpr Text kLogExportChoose{"Log.ExportChoose", "Папка для журнала изменений"};
inline constexpr Text kLogExported{"Log.Exported", "Журнал изменений сохранён в файле %1. Открыть его?"};
inline constexpr Text kLogSheet{"Log.Sheet", "Журнал"};
inline constexpr Text kProgressBackupTitle{"Progress.BackupTitle", "Резервное копирование"};
inline constexpr Text kProgressBackup{"Progress.Backup",
                                      "Создаётся резервная копия базы данных «%1». Это может занять несколько минут."};
inline constexpr Text kProgressRestoreTitle{"Progress.RestoreTitle", "Восстановление"};
inline constexpr Text kProgressRestore{
    "Progress.Restore", "База данных «%1» восстанавливается из файла %2. Это может занять несколько минут."};
inline constexpr Text kProgressElapsed{"Progress.Elapsed", "Прошло: %1"};

// The sign-in (what a failed connection means) and the About box.
inline constexpr Text kMsgSignInUnreachable{
    "Msg.SignIn.Unreachable", "Сервер %1 недоступен: проверьте его имя и то, что он принимает подключения по TCP."};
inline constexpr Text kMsgSignInUnknownHost{"Msg.SignIn.UnknownHost",
                                            "В сети не найден компьютер с именем %1: проверьте имя сервера."};
inline constexpr Text kMsgSignInLoginRefused{
    "Msg.SignIn.LoginRefused", "Сервер не принял имя пользователя или пароль: проверьте их и повторите вход."};
inline constexpr Text kMsgSignInAccountRefused{
    "Msg.SignIn.AccountRefused",
    "Сервер не принял вашу учётную запись Windows: попросите администратора разрешить ей вход."};
inline constexpr Text kMsgSignInNoDatabase{
    "Msg.SignIn.NoDatabase", "На сервере %2 нет базы данных «%1», или этому пользователю не разрешено её открывать."};
// The sign-in: a register made by an earlier version (the upgrade).
inline constexpr Text kMsgUpgradeAsk{
    "Msg.Upgrade.Ask",
    "Этот реестр создан прежней версией Quorix Desk и откроется только после обновления (добавятся новые поля и "
    "таблицы; сохранённые данные не пропадут). Обновить его сейчас?"};
inline constexpr Text kMsgUpgradeAskAdministrator{
    "Msg.Upgrade.AskAdministrator",
    "Реестр «%1» создан прежней версией Quorix Desk, и его нужно обновить, прежде чем открыть. Попросите "
    "администратора реестра обновить его (команда quorixdb --upgrade --database %1)."};
inline constexpr Text kMsgSignInNoDriver{
    "Msg.SignIn.NoDriver",
    "Драйвер ODBC, указанный в настройках, не установлен: проверьте параметр Driver в разделе [ODBC] файла настроек."};
inline constexpr Text kMsgSignInDetails{"Msg.SignIn.Details", "Подробности:"};
inline constexpr Text kAboutTitle{"About.Title", "О программе Quorix Desk"};
inline constexpr Text kAboutQt{"About.Qt", "Использует Qt %1"};
inline constexpr Text kAboutDatabase{"About.Database", "База данных: %1 на сервере %2"};
inline constexpr Text kAboutEmbedded{"About.Embedded", "База данных: %1 (встроенный движок, файл %2)"};
inline constexpr Text kAboutNotConnected{"About.NotConnected", "Нет подключения к базе данных."};
inline constexpr Text kAboutLicence{
    "About.Licence",
    "Лицензия: предоставлена вашей организации по лицензионному соглашению Quorix Desk; Qt используется по лицензии "
    "LGPL 3."};

// The departments window and the renaming of a category.
inline constexpr Text kMsgDepartmentNameRequired{"Msg.DepartmentNameRequired", "Укажите название отдела!"};
inline constexpr Text kMsgDepartmentNameTooLong{"Msg.DepartmentNameTooLong",
                                                "Название отдела не может быть длиннее %1 символов."};
inline constexpr Text kMsgDepartmentExists{"Msg.DepartmentExists", "Отдел «%1» уже есть."};
inline constexpr Text kMsgDepartmentInUse{
    "Msg.DepartmentInUse",
    "Отдел «%1» нельзя удалить: сотрудников в нём — %2, записей реестра (включая удалённые) — %3."};
inline constexpr Text kMsgDepartmentGone{"Msg.DepartmentGone", "Отдел «%1» тем временем удалён другим пользователем."};
inline constexpr Text kMsgNoRightToDepartments{"Msg.NoRightToDepartments",
                                               "Изменять отделы может только администратор."};
inline constexpr Text kMsgDeleteDepartment{"Msg.DeleteDepartment", "Удалить отдел «%1»?"};
inline constexpr Text kMsgCategoryGone{"Msg.CategoryGone", "Категория «%1» тем временем удалена другим пользователем."};
inline constexpr Text kMsgChooseCategoryFirst{"Msg.ChooseCategoryFirst", "Сначала выберите категорию в списке."};
inline constexpr Text kMsgNameHasControlCharacters{
    "Msg.NameHasControlCharacters", "Название не может содержать переводы строк и другие управляющие символы."};
inline constexpr Text kCategoryRenameTitle{"Category.RenameTitle", "Переименовать категорию"};

// Register settings (the administrator's dialog) and the digest choice of a
// person in the users window.
inline constexpr Text kMsgNoRightToRegisterSettings{"Msg.NoRightToRegisterSettings",
                                                    "Изменять настройки реестра может только администратор."};
inline constexpr Text kMsgNotCurrencyCode{"Msg.NotCurrencyCode",
                                          "«%1» — не код валюты: нужны три латинские буквы, например RUB, EUR, USD."};
inline constexpr Text kMsgEscalationDaysRange{"Msg.EscalationDaysRange", "Срок эскалации — от 0 до %1 дней."};
inline constexpr Text kDigestScheduled{"Digest.Scheduled", "По расписанию"};
inline constexpr Text kDigestDaily{"Digest.Daily", "Ежедневно"};
inline constexpr Text kDigestWeekly{"Digest.Weekly", "Еженедельно, %1"};

// Every entry above.
// The calendar file of the register's dates (Export calendar, quorix-notify --calendar).
inline constexpr Text kCalendarCancelBy{"Calendar.CancelBy", "Срок отказа: %1"};
inline constexpr Text kCalendarExpires{"Calendar.Expires", "Истекает: %1"};
inline constexpr Text kCalendarAutoRenews{"Calendar.AutoRenews", "Продлевается автоматически"};
inline constexpr Text kCalendarAutoRenewsFor{"Calendar.AutoRenewsFor", "Продлевается автоматически на %1 мес."};
inline constexpr Text kCalendarNoAutoRenew{"Calendar.NoAutoRenew", "Не продлевается автоматически"};
inline constexpr Text kCalendarSaveTitle{"Calendar.SaveTitle", "Сохранить календарь"};
inline constexpr Text kCalendarFilter{"Calendar.Filter", "Календари iCalendar (*.ics)"};
inline constexpr Text kCalendarDone{"Calendar.Done", "Календарь сохранён в файле %2. Событий: %1."};
inline constexpr Text kCalendarFailed{"Calendar.Failed", "Ошибка при экспорте календаря:"};
inline constexpr Text kMsgReplaceFile{"Msg.ReplaceFile", "Файл %1 уже есть. Заменить его?"};

// Renewals: the record's terms, Renew..., the rollover of auto-renewing contracts.
inline constexpr Text kMsgRenewDatesMissing{"Msg.RenewDatesMissing", "Укажите начало и окончание нового срока."};
inline constexpr Text kMsgRenewEndsBeforeStart{"Msg.RenewEndsBeforeStart",
                                               "Новый срок заканчивается раньше, чем начинается."};
inline constexpr Text kMsgRenewStartsTooEarly{"Msg.RenewStartsTooEarly",
                                              "Новый срок должен начинаться позже текущего (%1)."};
inline constexpr Text kMsgRenewEndsTooEarly{"Msg.RenewEndsTooEarly",
                                            "Новый срок должен заканчиваться позже текущего (%1)."};
inline constexpr Text kMsgRenewWrongCurrency{
    "Msg.RenewWrongCurrency", "«%1» не является кодом валюты: укажите три латинские буквы, например RUB."};
inline constexpr Text kMsgRenewNegative{"Msg.RenewNegative", "Стоимость и количество не могут быть отрицательными."};
inline constexpr Text kMsgRenewDone{"Msg.RenewDone", "Запись «%1» продлена до %2."};
inline constexpr Text kMsgRolloverFailed{"Msg.RolloverFailed", "Автопродление договоров не выполнено:"};
inline constexpr Text kMsgRolledOver{"Msg.RolledOver", "Продлены автоматически на новый срок: %1"};
inline constexpr Text kTermsTitle{"Terms.Title", "Сроки: %1"};
inline constexpr Text kTermsStart{"Terms.Start", "Начало"};
inline constexpr Text kTermsExpiry{"Terms.Expiry", "Окончание"};
inline constexpr Text kTermsCost{"Terms.Cost", "Стоимость"};
inline constexpr Text kTermsCurrency{"Terms.Currency", "Валюта"};
inline constexpr Text kTermsQty{"Terms.Qty", "Кол-во"};
inline constexpr Text kTermsDocName{"Terms.DocName", "Номер договора"};
inline constexpr Text kTermsHow{"Terms.How", "Срок"};
inline constexpr Text kTermsManual{"Terms.Manual", "закрыт вручную"};
inline constexpr Text kTermsAuto{"Terms.Auto", "продлён автоматически"};
inline constexpr Text kTermsCurrent{"Terms.Current", "текущий"};
inline constexpr Text kTermsClosedAt{"Terms.ClosedAt", "Дата закрытия"};
inline constexpr Text kTermsClosedBy{"Terms.ClosedBy", "Кем закрыт"};
inline constexpr Text kLogActionRenew{"Log.ActionRenew", "Продление"};
inline constexpr Text kLogCommentRenewed{"Log.CommentRenewed", "Продление: срок закрыт"};
inline constexpr Text kLogCommentAutoRenewed{"Log.CommentAutoRenewed", "Автопродление: срок закрыт"};

// Renewals: records the rollover could not renew, too many terms behind.
inline constexpr Text kMsgRolloverTooFarBehind{
    "Msg.RolloverTooFarBehind",
    "Не продлены автоматически: пропущено слишком много сроков. Продлите их вручную или исправьте дату окончания:"};
inline constexpr Text kMsgRolloverBehindItem{"Msg.RolloverBehindItem", "%1 (истёк %2)"};
inline constexpr Text kMsgRolloverBehindMore{"Msg.RolloverBehindMore", "…и ещё %1"};

// Decisions on a record's term, and the due list's decision column.
inline constexpr Text kDecisionTitle{"Decision.Title", "Решение по сроку"};
inline constexpr Text kDecisionCommand{"Decision.Command", "&Решение…"};
inline constexpr Text kDecisionColumn{"Decision.Column", "Решение"};
inline constexpr Text kDecisionRenew{"Decision.Renew", "Продлить"};
inline constexpr Text kDecisionCancel{"Decision.Cancel", "Отказаться"};
inline constexpr Text kDecisionUndecided{"Decision.Undecided", "Не решено"};
inline constexpr Text kDecisionExpires{"Decision.Expires", "Истекает: %1"};
inline constexpr Text kDecisionCancelBy{"Decision.CancelBy", "Отказ до: %1"};
inline constexpr Text kDecisionNoNotice{"Decision.NoNotice", "Срок уведомления не задан"};
inline constexpr Text kDecisionComment{"Decision.Comment", "&Комментарий:"};
inline constexpr Text kDecisionRecorded{"Decision.Recorded", "Записано: %1, %2"};
inline constexpr Text kDecisionNone{"Decision.None", "По этому сроку решения ещё нет."};
inline constexpr Text kDecisionClose{"Decision.Close", "Закрыть"};
// The dialog's choices, with their keys (Alt+letter).
inline constexpr Text kDecisionChoiceRenew{"Decision.ChoiceRenew", "&Продлить"};
inline constexpr Text kDecisionChoiceCancel{"Decision.ChoiceCancel", "&Отказаться"};
inline constexpr Text kDecisionChoiceUndecided{"Decision.ChoiceUndecided", "&Не решено"};
inline constexpr Text kMsgDecisionSaved{"Msg.DecisionSaved", "Решение по записи «%1» сохранено: %2."};
inline constexpr Text kMsgDecisionNoRight{"Msg.DecisionNoRight", "У вас нет прав на решение по записи «%1»."};
inline constexpr Text kMsgDecisionDeleted{"Msg.DecisionDeleted", "Запись удалена: решение не записано."};
inline constexpr Text kMsgDecisionNoExpiry{"Msg.DecisionNoExpiry",
                                           "У записи «%1» нет даты окончания: решать о продлении не о чем."};
inline constexpr Text kMsgDecisionNoteTooLong{"Msg.DecisionNoteTooLong",
                                              "Комментарий длиннее %1 знаков: сократите его."};

inline constexpr const Text* kAllStrings[] = {
    &kMsgDropChanges,
    &kMsgBulkSaving,
    &kStatusRecords,
    &kStatusRecordsLoading,
    &kStatusUser,
    &kStatusServer,
    &kStatusEmbedded,
    &kImportChoose,
    &kImportFilter,
    &kImportUnreadable,
    &kImportNoRows,
    &kImportSkip,
    &kImportSummary,
    &kImportProblem,
    &kImportRowProblem,
    &kImportStatus,
    &kImportStatusNew,
    &kImportStatusDuplicate,
    &kImportStatusError,
    &kImportDuplicateHint,
    &kImportDone,
    &kImportFailed,
    &kImportNothing,
    &kImportCancelled,
    &kImportWorking,
    &kImportReading,
    &kImportChecking,
    &kImportWriting,
    &kImportCommitting,
    &kImportRowsOf,
    &kMsgImportNoExpiry,
    &kMsgImportAmbiguousName,
    &kMsgImportTooLong,
    &kMsgImportNotAFlag,
    &kMsgImportOtherDepartment,
    &kMailSubject,
    &kMailGreeting,
    &kMailIntro,
    &kMailName,
    &kMailContract,
    &kMailExpires,
    &kMailDaysLeft,
    &kMailExpiredDaysAgo,
    &kMailClosing,
    &kMailSummarySubject,
    &kMailSummarySent,
    &kMailSummaryNoAddress,
    &kMailSummaryFailed,
    &kMailNoResponsible,
    &kMailDateFormat,
    &kMailCancelBy,
    &kMailDaysToCancel,
    &kMailCancelPassed,
    &kMailAutoRenews,
    &kMailResponsible,
    &kMailEscalationSubject,
    &kMailEscalationIntro,
    &kMailEscalationClosing,
    &kMailSummaryEscalationFailed,
    &kMsgCategoryNameRequired,
    &kMsgUserGuideNotFound,
    &kMsgNotANumber,
    &kMsgNotAWholeNumber,
    &kMsgNotADate,
    &kMsgNumberOutOfRange,
    &kMsgNotACurrency,
    &kMsgAutoRenewNeedsTerm,
    &kMsgNameNotInList,
    &kMsgNoRightToChange,
    &kMsgSelectionChanged,
    &kMsgNoRightToCategories,
    &kMsgNoRightToUsers,
    &kMsgNotAWebAddress,
    &kMsgPasswordNotSaved,
    &kMsgChangedMeanwhile,
    &kMsgCancelToReread,
    &kMsgNothingToSave,
    &kMsgFinishEditFirst,
    &kMsgCloseWithoutSaving,
    &kMsgDeleteCategory,
    &kMsgDeleteConfirmation,
    &kMsgDeleteRecord,
    &kMsgSaveChanges,
    &kMsgPersonInUse,
    &kMsgPersonHasSignIn,
    &kMsgSignInNameRequired,
    &kMsgSignInTaken,
    &kMsgSignInSaved,
    &kMsgRemoveSignIn,
    &kMsgOwnSignIn,
    &kDemoLoginsNotice,
    &kDemoLoginsOwn,
    &kDemoLoginsRemove,
    &kDemoLoginsPasswords,
    &kDemoLoginsLater,
    &kDemoLoginsConfirmRemove,
    &kDemoLoginsRemoved,
    &kDemoLoginsPasswordsSet,
    &kDemoLoginsStopped,
    &kDemoLoginsNotReached,
    &kDemoLoginsAskAdministrator,
    &kMsgPasswordEmpty,
    &kMsgPasswordsDiffer,
    &kMsgUnexpectedError,
    &kMsgConnectFailed,
    &kMsgCreateDemoDatabase,
    &kMsgDeleteLicense,
    &kMsgNoExpiryDate,
    &kMsgBackupNoConnection,
    &kMsgBackupNotConnected,
    &kMsgBackupNoFolder,
    &kMsgBackupNoFolderMade,
    &kMsgBackupBadName,
    &kMsgBackupNotOnServer,
    &kMsgBackupCreated,
    &kMsgBackupFailed,
    &kMsgRestoreChoose,
    &kMsgRestoreFilter,
    &kMsgRestoreConfirm,
    &kMsgRestoreNotRegister,
    &kMsgRestored,
    &kMsgRestoreKept,
    &kMsgRestoreFailed,
    &kMsgLogTableMissing,
    &kMsgExportFailed,
    &kMsgExportNoViewer,
    &kExportSheet,
    &kExportSaveTitle,
    &kExportFilter,
    &kExportReading,
    &kExportProgress,
    &kMsgUserGuideNoViewer,
    &kShellOpenFolder,
    &kShellCopyPath,
    &kLabelName,
    &kLabelAuthor,
    &kLabelVersion,
    &kLabelVersionDate,
    &kTypeAll,
    &kTypeContract,
    &kTypeLicense,
    &kTypeLicenseRecord,
    &kTypeContractRecord,
    &kSearchName,
    &kSearchStartDate,
    &kSearchExpireDate,
    &kSearchDaysLeft,
    &kSearchDescription,
    &kSearchResponsiblePerson,
    &kSearchCategory,
    &kSearchContractNumber,
    &kSearchContractorName,
    &kSearchDepartment,
    &kSearchCancelBy,
    &kSearchCurrency,
    &kButtonCreateNew,
    &kButtonClone,
    &kButtonEdit,
    &kButtonSave,
    &kButtonFind,
    &kButtonDelete,
    &kButtonReturnAll,
    &kButtonCancel,
    &kDueTitle,
    &kDueDontShow,
    &kDueEmpty,
    &kDueHint,
    &kDueNotListed,
    &kTotalsNoDepartment,
    &kTotalsNoCategory,
    &kTotalsTotal,
    &kTotalsRecords,
    &kTotalsSum,
    &kTotalsExpiring,
    &kTotalsSheet,
    &kTotalsCurrency,
    &kTotalsYear,
    &kTotalsNoYear,
    &kMailSettingsNoRight,
    &kMailSettingsServerMissing,
    &kMailSettingsServerNotHost,
    &kMailSettingsSecurityUnknown,
    &kMailSettingsPortInvalid,
    &kMailSettingsFromMissing,
    &kMailSettingsNotAnAddress,
    &kMailSettingsUserWithoutTls,
    &kMailSettingsPasswordRequired,
    &kMailSettingsPasswordNotStored,
    &kMailSettingsPasswordKept,
    &kMailSettingsTestAddressMissing,
    &kMailSettingsTestSubject,
    &kMailSettingsTestBody,
    &kMailSettingsTestSent,
    &kMailSettingsTestUnreachable,
    &kMailSettingsTestAuthRefused,
    &kMailSettingsTestSecure,
    &kMailSettingsTestNotTaken,
    &kRoleAdministrator,
    &kRoleDepartmentHead,
    &kRoleResponsible,
    &kRoleObserver,
    &kLogRecord,
    &kLogRecordHint,
    &kLogUser,
    &kLogAllUsers,
    &kLogFrom,
    &kLogTo,
    &kLogReset,
    &kLogExport,
    &kLogClose,
    &kLogCount,
    &kLogChanges,
    &kLogEmptyValue,
    &kLogActionInsert,
    &kLogActionUpdate,
    &kLogActionDelete,
    &kLogCommentDeleted,
    &kLogCommentRestored,
    &kLogCommentRemoved,
    &kLogExportChoose,
    &kLogExported,
    &kLogSheet,
    &kProgressBackupTitle,
    &kProgressBackup,
    &kProgressRestoreTitle,
    &kProgressRestore,
    &kProgressElapsed,
    &kMsgSignInUnreachable,
    &kMsgSignInUnknownHost,
    &kMsgSignInLoginRefused,
    &kMsgSignInAccountRefused,
    &kMsgSignInNoDatabase,
    &kMsgUpgradeAsk,
    &kMsgUpgradeAskAdministrator,
    &kMsgSignInNoDriver,
    &kMsgSignInDetails,
    &kAboutTitle,
    &kAboutQt,
    &kAboutDatabase,
    &kAboutEmbedded,
    &kAboutNotConnected,
    &kAboutLicence,
    &kMsgDepartmentNameRequired,
    &kMsgDepartmentNameTooLong,
    &kMsgDepartmentExists,
    &kMsgDepartmentInUse,
    &kMsgDepartmentGone,
    &kMsgNoRightToDepartments,
    &kMsgDeleteDepartment,
    &kMsgCategoryGone,
    &kMsgChooseCategoryFirst,
    &kMsgNameHasControlCharacters,
    &kCategoryRenameTitle,
    &kMsgNoRightToRegisterSettings,
    &kMsgNotCurrencyCode,
    &kMsgEscalationDaysRange,
    &kDigestScheduled,
    &kDigestDaily,
    &kDigestWeekly,
    &kCalendarCancelBy,
    &kCalendarExpires,
    &kCalendarAutoRenews,
    &kCalendarAutoRenewsFor,
    &kCalendarNoAutoRenew,
    &kCalendarSaveTitle,
    &kCalendarFilter,
    &kCalendarDone,
    &kCalendarFailed,
    &kMsgReplaceFile,
    &kMsgRenewDatesMissing,
    &kMsgRenewEndsBeforeStart,
    &kMsgRenewStartsTooEarly,
    &kMsgRenewEndsTooEarly,
    &kMsgRenewWrongCurrency,
    &kMsgRenewNegative,
    &kMsgRenewDone,
    &kMsgRolloverFailed,
    &kMsgRolledOver,
    &kTermsTitle,
    &kTermsStart,
    &kTermsExpiry,
    &kTermsCost,
    &kTermsCurrency,
    &kTermsQty,
    &kTermsDocName,
    &kTermsHow,
    &kTermsManual,
    &kTermsAuto,
    &kTermsCurrent,
    &kTermsClosedAt,
    &kTermsClosedBy,
    &kLogActionRenew,
    &kLogCommentRenewed,
    &kLogCommentAutoRenewed,
    &kDecisionTitle,
    &kDecisionCommand,
    &kDecisionColumn,
    &kDecisionRenew,
    &kDecisionCancel,
    &kDecisionUndecided,
    &kDecisionExpires,
    &kDecisionCancelBy,
    &kDecisionNoNotice,
    &kDecisionComment,
    &kDecisionRecorded,
    &kDecisionNone,
    &kDecisionClose,
    &kDecisionChoiceRenew,
    &kDecisionChoiceCancel,
    &kDecisionChoiceUndecided,
    &kMsgDecisionSaved,
    &kMsgDecisionNoRight,
    &kMsgDecisionDeleted,
    &kMsgDecisionNoExpiry,
    &kMsgDecisionNoteTooLong,
    &kMsgRolloverTooFarBehind,
    &kMsgRolloverBehindItem,
    &kMsgRolloverBehindMore,
};

}  // namespace lang
