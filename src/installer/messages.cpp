#include "installer/messages.h"

#include <QLocale>

namespace installer {

QString LanguageCode(int index) {
  return QString::fromLatin1(index >= 1 && index <= 6 ? kLanguageCodes[index] : kLanguageCodes[0]);
}

int DetectLanguageIndex(const QStringList& uiLanguages) {
  if (uiLanguages.isEmpty()) return 1;
  switch (QLocale(uiLanguages.first()).language()) {
    case QLocale::German: return 2;
    case QLocale::Spanish: return 4;
    case QLocale::French: return 3;
    case QLocale::Italian: return 6;
    case QLocale::Portuguese: return 5;
    case QLocale::Russian: return 0;
    default: return 1;
  }
}

const QList<Message>& messageTable() {
  // Columns: ru, en, de, fr, es, pt, it; UTF-8, every letter with its
  // accents. SqlFound and ErrorPrefix end in a blank (the server or the
  // error follows).
  static const QList<Message> table = {
      {"Title",
       {"Установщик Quorix Desk", "Quorix Desk Installer", "Quorix Desk Installer",
        "Programme d'installation de Quorix Desk", "Instalador de Quorix Desk", "Instalador do Quorix Desk",
        "Programma di installazione di Quorix Desk"}},
      {"FolderLabel",
       {"Папка установки:", "Installation folder:", "Installationsordner:", "Dossier d'installation :",
        "Carpeta de instalación:", "Pasta de instalação:", "Cartella di installazione:"}},
      {"Browse",
       {"Обзор...", "Browse...", "Durchsuchen...", "Parcourir...", "Examinar...", "Procurar...", "Sfoglia..."}},
      {"DesktopShortcut",
       {"Создать иконку на рабочем столе", "Create a desktop icon", "Desktop-Symbol erstellen",
        "Créer une icône sur le bureau", "Crear icono en el escritorio", "Criar ícone na área de trabalho",
        "Crea icona sul desktop"}},
      {"StartMenuShortcut",
       {"Добавить программу в меню Пуск", "Add the program to the Start menu", "Programm zum Startmenü hinzufügen",
        "Ajouter le programme au menu Démarrer", "Agregar el programa al menú Inicio",
        "Adicionar o programa ao menu Iniciar", "Aggiungi il programma al menu Start"}},
      {"RunAfterInstall",
       {"Запустить программу после установки", "Run the program after installation",
        "Programm nach der Installation starten", "Lancer le programme après l'installation",
        "Ejecutar el programa después de la instalación", "Executar o programa após a instalação",
        "Avvia il programma dopo l'installazione"}},
      {"Ready",
       {"Готов к установке.", "Ready to install.", "Bereit zur Installation.", "Prêt pour l'installation.",
        "Listo para instalar.", "Pronto para instalar.", "Pronto per l'installazione."}},
      {"Install", {"Установить", "Install", "Installieren", "Installer", "Instalar", "Instalar", "Installa"}},
      {"Close", {"Закрыть", "Close", "Schließen", "Fermer", "Cerrar", "Fechar", "Chiudi"}},
      {"SelectDir",
       {"Выберите папку установки", "Select installation folder", "Installationsordner auswählen",
        "Sélectionnez le dossier d'installation", "Seleccione la carpeta de instalación",
        "Selecione a pasta de instalação", "Seleziona la cartella di installazione"}},
      {"EmptyTarget",
       {"Укажите папку установки.", "Specify the installation folder.", "Geben Sie den Installationsordner an.",
        "Indiquez le dossier d'installation.", "Indique la carpeta de instalación.", "Informe a pasta de instalação.",
        "Specificare la cartella di installazione."}},
      {"CheckArchive",
       {"Проверка архива quorix.zip...", "Checking quorix.zip...", "quorix.zip wird geprüft...",
        "Vérification de quorix.zip...", "Comprobando quorix.zip...", "Verificando quorix.zip...",
        "Controllo di quorix.zip..."}},
      {"MissingArchive",
       {"Рядом с инсталлятором не найден архив quorix.zip", "quorix.zip was not found next to the installer",
        "quorix.zip wurde neben dem Installer nicht gefunden",
        "quorix.zip est introuvable à côté du programme d'installation",
        "No se encontró quorix.zip junto al instalador", "quorix.zip não foi encontrado ao lado do instalador",
        "quorix.zip non è stato trovato accanto al programma di installazione"}},
      {"Unpack",
       {"Распаковка программы...", "Extracting the program...", "Programm wird entpackt...",
        "Extraction du programme...", "Extrayendo el programa...", "Extraindo o programa...",
        "Estrazione del programma..."}},
      {"CheckSql",
       {"Проверка установленного MS SQL Server...", "Checking installed MS SQL Server...",
        "Installierter MS SQL Server wird geprüft...", "Vérification de MS SQL Server installé...",
        "Comprobando MS SQL Server instalado...", "Verificando o MS SQL Server instalado...",
        "Controllo di MS SQL Server installato..."}},
      {"SqlMissing",
       {"MS SQL Server не найден. Будет установлен SQL Server Express.",
        "MS SQL Server was not found. SQL Server Express will be installed.",
        "MS SQL Server wurde nicht gefunden. SQL Server Express wird installiert.",
        "MS SQL Server est introuvable. SQL Server Express sera installé.",
        "No se encontró MS SQL Server. Se instalará SQL Server Express.",
        "MS SQL Server não foi encontrado. O SQL Server Express será instalado.",
        "MS SQL Server non è stato trovato. Verrà installato SQL Server Express."}},
      {"DownloadSql",
       {"Загрузка SQL Server Express с сайта Microsoft...", "Downloading SQL Server Express from Microsoft...",
        "SQL Server Express wird von Microsoft heruntergeladen...",
        "Téléchargement de SQL Server Express depuis Microsoft...", "Descargando SQL Server Express desde Microsoft...",
        "Baixando SQL Server Express da Microsoft...", "Download di SQL Server Express da Microsoft..."}},
      {"DownloadFail",
       {"Не удалось скачать SQL Server Express. Проверьте подключение к интернету.",
        "Could not download SQL Server Express. Check your internet connection.",
        "SQL Server Express konnte nicht heruntergeladen werden. Prüfen Sie die Internetverbindung.",
        "Impossible de télécharger SQL Server Express. Vérifiez la connexion Internet.",
        "No se pudo descargar SQL Server Express. Compruebe la conexión a Internet.",
        "Não foi possível baixar o SQL Server Express. Verifique a conexão com a internet.",
        "Impossibile scaricare SQL Server Express. Controllare la connessione Internet."}},
      {"InstallSql",
       {"Запуск тихой установки SQL Server Express. Это может занять несколько минут...",
        "Starting silent SQL Server Express installation. This may take several minutes...",
        "Die unbeaufsichtigte Installation von SQL Server Express wird gestartet. Dies kann einige Minuten dauern...",
        "Démarrage de l'installation silencieuse de SQL Server Express. Cela peut prendre plusieurs minutes...",
        "Iniciando la instalación silenciosa de SQL Server Express. Esto puede tardar varios minutos...",
        "Iniciando a instalação silenciosa do SQL Server Express. Isso pode levar alguns minutos...",
        "Avvio dell'installazione silenziosa di SQL Server Express. Potrebbero essere necessari alcuni minuti..."}},
      {"InstallSqlFail",
       {"Установка SQL Server Express завершилась с ошибкой. Попробуйте запустить инсталлятор от имени администратора.",
        "SQL Server Express installation failed. Try running the installer as administrator.",
        "Die Installation von SQL Server Express ist fehlgeschlagen. Starten Sie den Installer als Administrator.",
        "L'installation de SQL Server Express a échoué. Essayez d'exécuter le programme d'installation en tant "
        "qu'administrateur.",
        "La instalación de SQL Server Express falló. Intente ejecutar el instalador como administrador.",
        "A instalação do SQL Server Express falhou. Tente executar o instalador como administrador.",
        "Installazione di SQL Server Express non riuscita. Provare ad avviare il programma di installazione come "
        "amministratore."}},
      {"SqlFound",
       {"Найден SQL Server: ", "SQL Server found: ", "SQL Server gefunden: ", "SQL Server trouvé : ",
        "SQL Server encontrado: ", "SQL Server encontrado: ", "SQL Server trovato: "}},
      {"DeployDb",
       {"Развертывание демонстрационной базы QuorixDemo...", "Deploying the QuorixDemo database...",
        "Die Datenbank QuorixDemo wird bereitgestellt...", "Déploiement de la base QuorixDemo...",
        "Desplegando la base QuorixDemo...", "Implantando o banco QuorixDemo...",
        "Distribuzione del database QuorixDemo..."}},
      {"MissingScript",
       {"Не найден CreateQuorixDemo.sql. Добавьте его в quorix.zip или положите рядом с инсталлятором.",
        "CreateQuorixDemo.sql was not found. Add it to quorix.zip or place it next to the installer.",
        "CreateQuorixDemo.sql wurde nicht gefunden. Fügen Sie die Datei zu quorix.zip hinzu oder legen Sie sie neben "
        "den Installer.",
        "CreateQuorixDemo.sql est introuvable. Ajoutez-le à quorix.zip ou placez-le à côté du programme "
        "d'installation.",
        "No se encontró CreateQuorixDemo.sql. Agréguelo a quorix.zip o colóquelo junto al instalador.",
        "CreateQuorixDemo.sql não foi encontrado. Adicione-o ao quorix.zip ou coloque-o ao lado do instalador.",
        "CreateQuorixDemo.sql non è stato trovato. Aggiungerlo a quorix.zip o posizionarlo accanto al programma di "
        "installazione."}},
      {"CreateIni",
       {"Создание файла quorix.ini...", "Creating quorix.ini...", "quorix.ini wird erstellt...",
        "Création de quorix.ini...", "Creando quorix.ini...", "Criando quorix.ini...", "Creazione di quorix.ini..."}},
      {"CreateShortcuts",
       {"Создание ярлыков...", "Creating shortcuts...", "Verknüpfungen werden erstellt...",
        "Création des raccourcis...", "Creando accesos directos...", "Criando atalhos...",
        "Creazione dei collegamenti..."}},
      {"RunApp",
       {"Запуск Quorix Desk...", "Starting Quorix Desk...", "Quorix Desk wird gestartet...",
        "Démarrage de Quorix Desk...", "Iniciando Quorix Desk...", "Iniciando o Quorix Desk...",
        "Avvio di Quorix Desk..."}},
      {"SuccessLog",
       {"Установка завершена успешно.", "Installation completed successfully.",
        "Installation erfolgreich abgeschlossen.", "Installation terminée avec succès.",
        "Instalación completada correctamente.", "Instalação concluída com sucesso.",
        "Installazione completata con successo."}},
      {"SuccessMsg",
       {"Quorix Desk установлен. Демонстрационная база QuorixDemo готова.",
        "Quorix Desk is installed. The QuorixDemo database is ready.",
        "Quorix Desk ist installiert. Die Datenbank QuorixDemo ist bereit.",
        "Quorix Desk est installé. La base QuorixDemo est prête.",
        "Quorix Desk está instalado. La base QuorixDemo está lista.",
        "O Quorix Desk foi instalado. O banco QuorixDemo está pronto.",
        "Quorix Desk è installato. Il database QuorixDemo è pronto."}},
      {"ErrorPrefix", {"Ошибка: ", "Error: ", "Fehler: ", "Erreur : ", "Error: ", "Erro: ", "Errore: "}},
      {"FailMsg",
       {"Установка не завершена:", "Installation was not completed:", "Installation wurde nicht abgeschlossen:",
        "L'installation n'est pas terminée :", "La instalación no se completó:", "A instalação não foi concluída:",
        "Installazione non completata:"}},
      {"AppDataFail",
       {"Не удалось определить папку APPDATA для сохранения настроек пользователя.",
        "Could not detect APPDATA to save user settings.",
        "APPDATA zum Speichern der Benutzereinstellungen konnte nicht ermittelt werden.",
        "Impossible de détecter APPDATA pour enregistrer les paramètres utilisateur.",
        "No se pudo detectar APPDATA para guardar la configuración del usuario.",
        "Não foi possível detectar APPDATA para salvar as configurações do usuário.",
        "Impossibile rilevare APPDATA per salvare le impostazioni utente."}},
      {"MissingExeRun",
       {"Не найден quorix.exe для запуска после установки.", "quorix.exe was not found for launch after installation.",
        "quorix.exe wurde zum Starten nach der Installation nicht gefunden.",
        "quorix.exe est introuvable pour le lancement après l'installation.",
        "No se encontró quorix.exe para ejecutarlo después de la instalación.",
        "quorix.exe não foi encontrado para executar após a instalação.",
        "quorix.exe non è stato trovato per l'avvio dopo l'installazione."}},
      {"MissingExeShortcut",
       {"Не найден quorix.exe в папке установки. Проверьте содержимое quorix.zip.",
        "quorix.exe was not found in the installation folder. Check quorix.zip contents.",
        "quorix.exe wurde im Installationsordner nicht gefunden. Prüfen Sie den Inhalt von quorix.zip.",
        "quorix.exe est introuvable dans le dossier d'installation. Vérifiez le contenu de quorix.zip.",
        "No se encontró quorix.exe en la carpeta de instalación. Compruebe el contenido de quorix.zip.",
        "quorix.exe não foi encontrado na pasta de instalação. Verifique o conteúdo do quorix.zip.",
        "quorix.exe non è stato trovato nella cartella di installazione. Controllare il contenuto di quorix.zip."}},
      // Beyond the first 33: a second installation keeps the database it
      // finds, with its data, and says so.
      {"DeploySkipped",
       {"База данных реестра уже есть и сохранена вместе с данными.",
        "The register's database exists already and was kept with its data.",
        "Die Datenbank des Registers ist schon vorhanden und bleibt mit ihren Daten.",
        "La base du registre existe déjà et a été conservée avec ses données.",
        "La base del registro ya existe y se conservó con sus datos.",
        "O banco do registro já existe e foi mantido com os seus dados.",
        "Il database del registro esiste già ed è stato mantenuto con i suoi dati."}},
      {"DeployEmptyDb",
       {"Создание пустого реестра QuorixRegister...", "Creating the empty register QuorixRegister...",
        "Das leere Register QuorixRegister wird erstellt...", "Création du registre vide QuorixRegister...",
        "Creando el registro vacío QuorixRegister...", "Criando o registro vazio QuorixRegister...",
        "Creazione del registro vuoto QuorixRegister..."}},
      {"SuccessEmptyMsg",
       {"Quorix Desk установлен. Пустой реестр QuorixRegister готов: вы его администратор. Начните с отделов и "
        "сотрудников (меню «Администрирование»); категории добавляет кнопка «+» рядом с категорией в редакторе.",
        "Quorix Desk is installed. The empty register QuorixRegister is ready, with you as its administrator. "
        "Start with departments and people (Administration menu); the + button beside the category in the editor "
        "adds categories.",
        "Quorix Desk ist installiert. Das leere Register QuorixRegister ist bereit, Sie sind sein Administrator. "
        "Beginnen Sie mit Abteilungen und Personen (Menü „Administration“); Kategorien legt die Schaltfläche „+“ "
        "neben der Kategorie im Editor an.",
        "Quorix Desk est installé. Le registre vide QuorixRegister est prêt, vous en êtes l'administrateur. "
        "Commencez par les services et les personnes (menu « Administration ») ; le bouton « + » à côté de la "
        "catégorie, dans l'éditeur, ajoute les catégories.",
        "Quorix Desk está instalado. El registro vacío QuorixRegister está listo y usted es su administrador. "
        "Empiece por los departamentos y las personas (menú «Administración»); el botón «+» junto a la categoría, "
        "en el editor, añade las categorías.",
        "O Quorix Desk foi instalado. O registro vazio QuorixRegister está pronto e você é o administrador. "
        "Comece pelos departamentos e pelas pessoas (menu «Administração»); o botão «+» ao lado da categoria, no "
        "editor, adiciona as categorias.",
        "Quorix Desk è installato. Il registro vuoto QuorixRegister è pronto e lei ne è l'amministratore. "
        "Cominci da reparti e persone (menu «Amministrazione»); il pulsante «+» accanto alla categoria, "
        "nell'editor, aggiunge le categorie."}},
      {"RegisterLabel", {"Реестр:", "Register:", "Register:", "Registre :", "Registro:", "Registro:", "Registro:"}},
      {"RegisterDemo",
       {"Демонстрационный реестр", "Demo register", "Demo-Register", "Registre de démonstration",
        "Registro de demostración", "Registro de demonstração", "Registro dimostrativo"}},
      {"RegisterEmpty",
       {"Пустой реестр", "Empty register", "Leeres Register", "Registre vide", "Registro vacío", "Registro vazio",
        "Registro vuoto"}},
      // Before the success line the installed client shows that it starts
      // here; when it does not, the error begins with AppCheckFail.
      {"CheckApp",
       {"Проверка запуска Quorix Desk...", "Checking that Quorix Desk starts...",
        "Start von Quorix Desk wird geprüft...", "Vérification du démarrage de Quorix Desk...",
        "Comprobando que Quorix Desk se inicia...", "Verificando se o Quorix Desk inicia...",
        "Verifica dell'avvio di Quorix Desk..."}},
      {"AppCheckFail",
       {"Quorix Desk не запускается на этом компьютере:", "Quorix Desk does not start on this computer:",
        "Quorix Desk startet auf diesem Computer nicht:", "Quorix Desk ne démarre pas sur cet ordinateur :",
        "Quorix Desk no se inicia en este equipo:", "O Quorix Desk não inicia neste computador:",
        "Quorix Desk non si avvia su questo computer:"}},
      // The sign-in to a server that was found: the SQL login and its
      // password in the window (with the hint), the line of a run whose login
      // is not needed, and the failed connection naming the server and the
      // kind of authentication tried ("with" AuthWindows or AuthSqlLogin).
      {"SqlLogin",
       {"Логин SQL Server:", "SQL Server login:", "SQL Server-Anmeldung:", "Connexion SQL Server :",
        "Inicio de sesión de SQL Server:", "Login do SQL Server:", "Accesso SQL Server:"}},
      {"SqlPassword", {"Пароль:", "Password:", "Kennwort:", "Mot de passe :", "Contraseña:", "Senha:", "Password:"}},
      {"SqlLoginHint",
       {"Логин SQL Server, под которым установщик входит на найденный сервер. Оставьте пустым для проверки "
        "подлинности Windows под учетной записью, запустившей установщик.",
        "The SQL Server login the installer signs in to the server found with. Leave it empty for Windows "
        "authentication as the account running the installer.",
        "Die SQL Server-Anmeldung, mit der sich der Installer am gefundenen Server anmeldet. Leer lassen für die "
        "Windows-Authentifizierung mit dem Konto, das den Installer ausführt.",
        "La connexion SQL Server avec laquelle le programme d'installation se connecte au serveur trouvé. Laissez "
        "vide pour l'authentification Windows avec le compte qui exécute le programme d'installation.",
        "El inicio de sesión de SQL Server con el que el instalador se conecta al servidor encontrado. Déjelo vacío "
        "para la autenticación de Windows con la cuenta que ejecuta el instalador.",
        "O login do SQL Server com que o instalador se conecta ao servidor encontrado. Deixe vazio para a "
        "autenticação do Windows com a conta que executa o instalador.",
        "L'accesso SQL Server con cui il programma di installazione si connette al server trovato. Lasciare vuoto "
        "per l'autenticazione di Windows con l'account che esegue il programma di installazione."}},
      {"SqlLoginUnused",
       {"Логин SQL Server не нужен: база создается под учетной записью, запустившей установщик.",
        "The SQL Server login is not needed: the database is created under the account running the installer.",
        "Die SQL Server-Anmeldung wird nicht gebraucht: die Datenbank wird mit dem Konto erstellt, das den Installer "
        "ausführt.",
        "La connexion SQL Server n'est pas nécessaire : la base est créée avec le compte qui exécute le programme "
        "d'installation.",
        "El inicio de sesión de SQL Server no es necesario: la base se crea con la cuenta que ejecuta el instalador.",
        "O login do SQL Server não é necessário: o banco é criado com a conta que executa o instalador.",
        "L'accesso SQL Server non serve: il database viene creato con l'account che esegue il programma di "
        "installazione."}},
      {"ConnectFail",
       {"Не удалось подключиться к серверу баз данных '%1' с %2: %3",
        "Cannot connect to the database server '%1' with %2: %3",
        "Keine Verbindung zum Datenbankserver '%1' mit %2: %3",
        "Connexion impossible au serveur de bases de données '%1' avec %2 : %3",
        "No se puede conectar al servidor de bases de datos '%1' con %2: %3",
        "Não foi possível conectar ao servidor de banco de dados '%1' com %2: %3",
        "Impossibile connettersi al server di database '%1' con %2: %3"}},
      {"ConnectEmbeddedFail",
       {"Не удалось подключиться к серверу баз данных '%1': %2", "Cannot connect to the database server '%1': %2",
        "Keine Verbindung zum Datenbankserver '%1': %2",
        "Connexion impossible au serveur de bases de données '%1' : %2",
        "No se puede conectar al servidor de bases de datos '%1': %2",
        "Não foi possível conectar ao servidor de banco de dados '%1': %2",
        "Impossibile connettersi al server di database '%1': %2"}},
      {"AuthWindows",
       {"проверкой подлинности Windows", "Windows authentication", "Windows-Authentifizierung",
        "l'authentification Windows", "autenticación de Windows", "autenticação do Windows",
        "autenticazione di Windows"}},
      {"AuthSqlLogin",
       {"логином SQL %1", "SQL login %1", "der SQL-Anmeldung %1", "la connexion SQL %1", "el inicio de sesión SQL %1",
        "o login SQL %1", "l'accesso SQL %1"}},
      // The caption of the language selector; the prompt for the password of
      // --sql-login in an unattended run (%1 the login) and its refusal when
      // the input holds none; the error of a run ended by something other
      // than a failed step.
      {"Language", {"Язык:", "Language:", "Sprache:", "Langue :", "Idioma:", "Idioma:", "Lingua:"}},
      {"SqlPasswordPrompt",
       {"Пароль SQL-логина %1: ", "Password of the SQL login %1: ", "Kennwort der SQL-Anmeldung %1: ",
        "Mot de passe de la connexion SQL %1 : ", "Contraseña del inicio de sesión SQL %1: ", "Senha do login SQL %1: ",
        "Password dell'accesso SQL %1: "}},
      {"SqlPasswordMissing",
       {"--sql-login читает пароль логина из первой строки стандартного ввода, но ввод пуст.",
        "--sql-login reads the login's password from the first line of standard input, which holds none.",
        "--sql-login liest das Kennwort der Anmeldung aus der ersten Zeile der Standardeingabe, die keine enthält.",
        "--sql-login lit le mot de passe de la connexion sur la première ligne de l'entrée standard, qui n'en "
        "contient aucune.",
        "--sql-login lee la contraseña del inicio de sesión de la primera línea de la entrada estándar, que no "
        "contiene ninguna.",
        "--sql-login lê a senha do login da primeira linha da entrada padrão, que não contém nenhuma.",
        "--sql-login legge la password dell'accesso dalla prima riga dell'input standard, che non ne contiene."}},
      {"UnexpectedError",
       {"Установка прервана непредвиденной ошибкой.", "An unexpected error ended the installation.",
        "Ein unerwarteter Fehler hat die Installation beendet.", "Une erreur inattendue a interrompu l'installation.",
        "Un error inesperado interrumpió la instalación.", "Um erro inesperado interrompeu a instalação.",
        "Un errore imprevisto ha interrotto l'installazione."}},
  };
  return table;
}

QString messageText(const QString& key, const QString& code) {
  int column = 0;
  for (int i = 1; i < 7; ++i)
    if (code == QLatin1String(kLanguageCodes[i])) column = i;
  for (const Message& m : messageTable())
    if (key == QLatin1String(m.key)) return QString::fromUtf8(m.text[column]);
  return key;
}

}  // namespace installer
