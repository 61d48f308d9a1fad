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
  // Columns: ru, en, de, fr, es, pt, it; UTF-8. The Latin texts are kept as
  // the installer has always shown them, without accents, with the blank
  // that ends SqlFound and ErrorPrefix.
  static const QList<Message> table = {
      {"Title",
       {"Установщик Quorix Desk", "Quorix Desk Installer", "Quorix Desk Installer",
        "Programme d'installation de Quorix Desk", "Instalador de Quorix Desk", "Instalador do Quorix Desk",
        "Programma di installazione di Quorix Desk"}},
      {"FolderLabel",
       {"Папка установки:", "Installation folder:", "Installationsordner:", "Dossier d'installation :",
        "Carpeta de instalacion:", "Pasta de instalacao:", "Cartella di installazione:"}},
      {"Browse",
       {"Обзор...", "Browse...", "Durchsuchen...", "Parcourir...", "Examinar...", "Procurar...", "Sfoglia..."}},
      {"DesktopShortcut",
       {"Создать иконку на рабочем столе", "Create a desktop icon", "Desktop-Symbol erstellen",
        "Creer une icone sur le bureau", "Crear icono en el escritorio", "Criar icone na area de trabalho",
        "Crea icona sul desktop"}},
      {"StartMenuShortcut",
       {"Добавить программу в меню Пуск", "Add the program to the Start menu", "Programm zum Startmenu hinzufugen",
        "Ajouter le programme au menu Demarrer", "Agregar el programa al menu Inicio",
        "Adicionar o programa ao menu Iniciar", "Aggiungi il programma al menu Start"}},
      {"RunAfterInstall",
       {"Запустить программу после установки", "Run the program after installation",
        "Programm nach der Installation starten", "Lancer le programme apres l'installation",
        "Ejecutar el programa despues de la instalacion", "Executar o programa apos a instalacao",
        "Avvia il programma dopo l'installazione"}},
      {"Ready",
       {"Готов к установке.", "Ready to install.", "Bereit zur Installation.", "Pret pour l'installation.",
        "Listo para instalar.", "Pronto para instalar.", "Pronto per l'installazione."}},
      {"Install", {"Установить", "Install", "Installieren", "Installer", "Instalar", "Instalar", "Installa"}},
      {"Close", {"Закрыть", "Close", "Schließen", "Fermer", "Cerrar", "Fechar", "Chiudi"}},
      {"SelectDir",
       {"Выберите папку установки", "Select installation folder", "Installationsordner auswahlen",
        "Selectionnez le dossier d'installation", "Seleccione la carpeta de instalacion",
        "Selecione a pasta de instalacao", "Seleziona la cartella di installazione"}},
      {"EmptyTarget",
       {"Укажите папку установки.", "Specify the installation folder.", "Geben Sie den Installationsordner an.",
        "Indiquez le dossier d'installation.", "Indique la carpeta de instalacion.", "Informe a pasta de instalacao.",
        "Specificare la cartella di installazione."}},
      {"CheckArchive",
       {"Проверка архива quorix.zip...", "Checking quorix.zip...", "quorix.zip wird gepruft...",
        "Verification de quorix.zip...", "Comprobando quorix.zip...", "Verificando quorix.zip...",
        "Controllo di quorix.zip..."}},
      {"MissingArchive",
       {"Рядом с инсталлятором не найден архив quorix.zip", "quorix.zip was not found next to the installer",
        "quorix.zip wurde neben dem Installer nicht gefunden",
        "quorix.zip est introuvable a cote du programme d'installation",
        "No se encontro quorix.zip junto al instalador", "quorix.zip nao foi encontrado ao lado do instalador",
        "quorix.zip non e stato trovato accanto al programma di installazione"}},
      {"Unpack",
       {"Распаковка программы...", "Extracting the program...", "Programm wird entpackt...",
        "Extraction du programme...", "Extrayendo el programa...", "Extraindo o programa...",
        "Estrazione del programma..."}},
      {"CheckSql",
       {"Проверка установленного MS SQL Server...", "Checking installed MS SQL Server...",
        "Installierter MS SQL Server wird gepruft...", "Verification de MS SQL Server installe...",
        "Comprobando MS SQL Server instalado...", "Verificando o MS SQL Server instalado...",
        "Controllo di MS SQL Server installato..."}},
      {"SqlMissing",
       {"MS SQL Server не найден. Будет установлен SQL Server Express.",
        "MS SQL Server was not found. SQL Server Express will be installed.",
        "MS SQL Server wurde nicht gefunden. SQL Server Express wird installiert.",
        "MS SQL Server est introuvable. SQL Server Express sera installe.",
        "No se encontro MS SQL Server. Se instalara SQL Server Express.",
        "MS SQL Server nao foi encontrado. O SQL Server Express sera instalado.",
        "MS SQL Server non e stato trovato. Verra installato SQL Server Express."}},
      {"DownloadSql",
       {"Загрузка SQL Server Express с сайта Microsoft...", "Downloading SQL Server Express from Microsoft...",
        "SQL Server Express wird von Microsoft heruntergeladen...",
        "Telechargement de SQL Server Express depuis Microsoft...", "Descargando SQL Server Express desde Microsoft...",
        "Baixando SQL Server Express da Microsoft...", "Download di SQL Server Express da Microsoft..."}},
      {"DownloadFail",
       {"Не удалось скачать SQL Server Express. Проверьте подключение к интернету.",
        "Could not download SQL Server Express. Check your internet connection.",
        "SQL Server Express konnte nicht heruntergeladen werden. Prufen Sie die Internetverbindung.",
        "Impossible de telecharger SQL Server Express. Verifiez la connexion Internet.",
        "No se pudo descargar SQL Server Express. Compruebe la conexion a Internet.",
        "Nao foi possivel baixar o SQL Server Express. Verifique a conexao com a internet.",
        "Impossibile scaricare SQL Server Express. Controllare la connessione Internet."}},
      {"InstallSql",
       {"Запуск тихой установки SQL Server Express. Это может занять несколько минут...",
        "Starting silent SQL Server Express installation. This may take several minutes...",
        "Die unbeaufsichtigte Installation von SQL Server Express wird gestartet. Dies kann einige Minuten dauern...",
        "Demarrage de l'installation silencieuse de SQL Server Express. Cela peut prendre plusieurs minutes...",
        "Iniciando la instalacion silenciosa de SQL Server Express. Esto puede tardar varios minutos...",
        "Iniciando a instalacao silenciosa do SQL Server Express. Isso pode levar alguns minutos...",
        "Avvio dell'installazione silenziosa di SQL Server Express. Potrebbero essere necessari alcuni minuti..."}},
      {"InstallSqlFail",
       {"Установка SQL Server Express завершилась с ошибкой. Попробуйте запустить инсталлятор от имени администратора.",
        "SQL Server Express installation failed. Try running the installer as administrator.",
        "Die Installation von SQL Server Express ist fehlgeschlagen. Starten Sie den Installer als Administrator.",
        "L'installation de SQL Server Express a echoue. Essayez d'executer le programme d'installation en tant "
        "qu'administrateur.",
        "La instalacion de SQL Server Express fallo. Intente ejecutar el instalador como administrador.",
        "A instalacao do SQL Server Express falhou. Tente executar o instalador como administrador.",
        "Installazione di SQL Server Express non riuscita. Provare ad avviare il programma di installazione come "
        "amministratore."}},
      {"SqlFound",
       {"Найден SQL Server: ", "SQL Server found: ", "SQL Server gefunden: ", "SQL Server trouve : ",
        "SQL Server encontrado: ", "SQL Server encontrado: ", "SQL Server trovato: "}},
      {"DeployDb",
       {"Развертывание демонстрационной базы QuorixDemo...", "Deploying the QuorixDemo database...",
        "Die Datenbank QuorixDemo wird bereitgestellt...", "Deploiement de la base QuorixDemo...",
        "Desplegando la base QuorixDemo...", "Implantando o banco QuorixDemo...",
        "Distribuzione del database QuorixDemo..."}},
      {"MissingScript",
       {"Не найден CreateQuorixDemo.sql. Добавьте его в quorix.zip или положите рядом с инсталлятором.",
        "CreateQuorixDemo.sql was not found. Add it to quorix.zip or place it next to the installer.",
        "CreateQuorixDemo.sql wurde nicht gefunden. Fugen Sie die Datei zu quorix.zip hinzu oder legen Sie sie neben "
        "den Installer.",
        "CreateQuorixDemo.sql est introuvable. Ajoutez-le a quorix.zip ou placez-le a cote du programme "
        "d'installation.",
        "No se encontro CreateQuorixDemo.sql. Agreguelo a quorix.zip o coloquelo junto al instalador.",
        "CreateQuorixDemo.sql nao foi encontrado. Adicione-o ao quorix.zip ou coloque-o ao lado do instalador.",
        "CreateQuorixDemo.sql non e stato trovato. Aggiungerlo a quorix.zip o posizionarlo accanto al programma di "
        "installazione."}},
      {"CreateIni",
       {"Создание файла quorix.ini...", "Creating quorix.ini...", "quorix.ini wird erstellt...",
        "Creation de quorix.ini...", "Creando quorix.ini...", "Criando quorix.ini...", "Creazione di quorix.ini..."}},
      {"CreateShortcuts",
       {"Создание ярлыков...", "Creating shortcuts...", "Verknupfungen werden erstellt...",
        "Creation des raccourcis...", "Creando accesos directos...", "Criando atalhos...",
        "Creazione dei collegamenti..."}},
      {"RunApp",
       {"Запуск Quorix Desk...", "Starting Quorix Desk...", "Quorix Desk wird gestartet...",
        "Demarrage de Quorix Desk...", "Iniciando Quorix Desk...", "Iniciando o Quorix Desk...",
        "Avvio di Quorix Desk..."}},
      {"SuccessLog",
       {"Установка завершена успешно.", "Installation completed successfully.",
        "Installation erfolgreich abgeschlossen.", "Installation terminee avec succes.",
        "Instalacion completada correctamente.", "Instalacao concluida com sucesso.",
        "Installazione completata con successo."}},
      {"SuccessMsg",
       {"Quorix Desk установлен. Демонстрационная база QuorixDemo готова.",
        "Quorix Desk is installed. The QuorixDemo database is ready.",
        "Quorix Desk ist installiert. Die Datenbank QuorixDemo ist bereit.",
        "Quorix Desk est installe. La base QuorixDemo est prete.",
        "Quorix Desk esta instalado. La base QuorixDemo esta lista.",
        "O Quorix Desk foi instalado. O banco QuorixDemo esta pronto.",
        "Quorix Desk e installato. Il database QuorixDemo e pronto."}},
      {"ErrorPrefix", {"Ошибка: ", "Error: ", "Fehler: ", "Erreur : ", "Error: ", "Erro: ", "Errore: "}},
      {"FailMsg",
       {"Установка не завершена:", "Installation was not completed:", "Installation wurde nicht abgeschlossen:",
        "L'installation n'est pas terminee :", "La instalacion no se completo:", "A instalacao nao foi concluida:",
        "Installazione non completata:"}},
      {"AppDataFail",
       {"Не удалось определить папку APPDATA для сохранения настроек пользователя.",
        "Could not detect APPDATA to save user settings.",
        "APPDATA zum Speichern der Benutzereinstellungen konnte nicht ermittelt werden.",
        "Impossible de detecter APPDATA pour enregistrer les parametres utilisateur.",
        "No se pudo detectar APPDATA para guardar la configuracion del usuario.",
        "Nao foi possivel detectar APPDATA para salvar as configuracoes do usuario.",
        "Impossibile rilevare APPDATA per salvare le impostazioni utente."}},
      {"MissingExeRun",
       {"Не найден quorix.exe для запуска после установки.", "quorix.exe was not found for launch after installation.",
        "quorix.exe wurde zum Starten nach der Installation nicht gefunden.",
        "quorix.exe est introuvable pour le lancement apres l'installation.",
        "No se encontro quorix.exe para ejecutarlo despues de la instalacion.",
        "quorix.exe nao foi encontrado para executar apos a instalacao.",
        "quorix.exe non e stato trovato per l'avvio dopo l'installazione."}},
      {"MissingExeShortcut",
       {"Не найден quorix.exe в папке установки. Проверьте содержимое quorix.zip.",
        "quorix.exe was not found in the installation folder. Check quorix.zip contents.",
        "quorix.exe wurde im Installationsordner nicht gefunden. Prufen Sie den Inhalt von quorix.zip.",
        "quorix.exe est introuvable dans le dossier d'installation. Verifiez le contenu de quorix.zip.",
        "No se encontro quorix.exe en la carpeta de instalacion. Compruebe el contenido de quorix.zip.",
        "quorix.exe nao foi encontrado na pasta de instalacao. Verifique o conteudo do quorix.zip.",
        "quorix.exe non e stato trovato nella cartella di installazione. Controllare il contenuto di quorix.zip."}},
      // Beyond the first 33: a second installation keeps the database it
      // finds, with its data, and says so.
      {"DeploySkipped",
       {"База QuorixDemo уже есть и сохранена вместе с данными.",
        "The QuorixDemo database exists already and was kept with its data.",
        "Die Datenbank QuorixDemo ist schon vorhanden und bleibt mit ihren Daten.",
        "La base QuorixDemo existe deja et a ete conservee avec ses donnees.",
        "La base QuorixDemo ya existe y se conservo con sus datos.",
        "O banco QuorixDemo ja existe e foi mantido com os seus dados.",
        "Il database QuorixDemo esiste gia ed e stato mantenuto con i suoi dati."}},
      // Before the success line the installed client shows that it starts
      // here; when it does not, the error begins with AppCheckFail.
      {"CheckApp",
       {"Проверка запуска Quorix Desk...", "Checking that Quorix Desk starts...",
        "Start von Quorix Desk wird gepruft...", "Verification du demarrage de Quorix Desk...",
        "Comprobando que Quorix Desk se inicia...", "Verificando se o Quorix Desk inicia...",
        "Verifica dell'avvio di Quorix Desk..."}},
      {"AppCheckFail",
       {"Quorix Desk не запускается на этом компьютере:", "Quorix Desk does not start on this computer:",
        "Quorix Desk startet auf diesem Computer nicht:", "Quorix Desk ne demarre pas sur cet ordinateur :",
        "Quorix Desk no se inicia en este equipo:", "O Quorix Desk nao inicia neste computador:",
        "Quorix Desk non si avvia su questo computer:"}},
      // The sign-in to a server that was found: the SQL login and its
      // password in the window (with the hint), the line of a run whose login
      // is not needed, and the failed connection naming the server and the
      // kind of authentication tried ("with" AuthWindows or AuthSqlLogin).
      {"SqlLogin",
       {"Логин SQL Server:", "SQL Server login:", "SQL Server-Anmeldung:", "Connexion SQL Server :",
        "Inicio de sesion de SQL Server:", "Login do SQL Server:", "Accesso SQL Server:"}},
      {"SqlPassword", {"Пароль:", "Password:", "Kennwort:", "Mot de passe :", "Contrasena:", "Senha:", "Password:"}},
      {"SqlLoginHint",
       {"Логин SQL Server, под которым установщик входит на найденный сервер. Оставьте пустым для проверки "
        "подлинности Windows под учетной записью, запустившей установщик.",
        "The SQL Server login the installer signs in to the server found with. Leave it empty for Windows "
        "authentication as the account running the installer.",
        "Die SQL Server-Anmeldung, mit der sich der Installer am gefundenen Server anmeldet. Leer lassen fur die "
        "Windows-Authentifizierung mit dem Konto, das den Installer ausfuhrt.",
        "La connexion SQL Server avec laquelle le programme d'installation se connecte au serveur trouve. Laissez "
        "vide pour l'authentification Windows avec le compte qui execute le programme d'installation.",
        "El inicio de sesion de SQL Server con el que el instalador se conecta al servidor encontrado. Dejelo vacio "
        "para la autenticacion de Windows con la cuenta que ejecuta el instalador.",
        "O login do SQL Server com que o instalador se conecta ao servidor encontrado. Deixe vazio para a "
        "autenticacao do Windows com a conta que executa o instalador.",
        "L'accesso SQL Server con cui il programma di installazione si connette al server trovato. Lasciare vuoto "
        "per l'autenticazione di Windows con l'account che esegue il programma di installazione."}},
      {"SqlLoginUnused",
       {"Логин SQL Server не нужен: база создается под учетной записью, запустившей установщик.",
        "The SQL Server login is not needed: the database is created under the account running the installer.",
        "Die SQL Server-Anmeldung wird nicht gebraucht: die Datenbank wird mit dem Konto erstellt, das den Installer "
        "ausfuhrt.",
        "La connexion SQL Server n'est pas necessaire : la base est creee avec le compte qui execute le programme "
        "d'installation.",
        "El inicio de sesion de SQL Server no es necesario: la base se crea con la cuenta que ejecuta el instalador.",
        "O login do SQL Server nao e necessario: o banco e criado com a conta que executa o instalador.",
        "L'accesso SQL Server non serve: il database viene creato con l'account che esegue il programma di "
        "installazione."}},
      {"ConnectFail",
       {"Не удалось подключиться к серверу баз данных '%1' с %2: %3",
        "Cannot connect to the database server '%1' with %2: %3",
        "Keine Verbindung zum Datenbankserver '%1' mit %2: %3",
        "Connexion impossible au serveur de bases de donnees '%1' avec %2 : %3",
        "No se puede conectar al servidor de bases de datos '%1' con %2: %3",
        "Nao foi possivel conectar ao servidor de banco de dados '%1' com %2: %3",
        "Impossibile connettersi al server di database '%1' con %2: %3"}},
      {"ConnectEmbeddedFail",
       {"Не удалось подключиться к серверу баз данных '%1': %2", "Cannot connect to the database server '%1': %2",
        "Keine Verbindung zum Datenbankserver '%1': %2",
        "Connexion impossible au serveur de bases de donnees '%1' : %2",
        "No se puede conectar al servidor de bases de datos '%1': %2",
        "Nao foi possivel conectar ao servidor de banco de dados '%1': %2",
        "Impossibile connettersi al server di database '%1': %2"}},
      {"AuthWindows",
       {"проверкой подлинности Windows", "Windows authentication", "Windows-Authentifizierung",
        "l'authentification Windows", "autenticacion de Windows", "autenticacao do Windows",
        "autenticazione di Windows"}},
      {"AuthSqlLogin",
       {"логином SQL %1", "SQL login %1", "der SQL-Anmeldung %1", "la connexion SQL %1", "el inicio de sesion SQL %1",
        "o login SQL %1", "l'accesso SQL %1"}},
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
