/*
 * Declares a plain record of who is working and with what, plus one global instance that code
 * reads and writes directly. A default-constructed record has zero ids, false flags, empty texts
 * and invalid dates, so assigning `Projeto{}` to the global returns the session to blank.
 */
#pragma once
#include <QDateTime>
#include <QString>

// The session record: filled at start-up and login, read by nearly every screen.
struct Projeto {
  int iEmp = 0;
  QString sEmp;
  QString sCnpj;
  QString sEmpFantasia;
  int iUsuario = 0;
  QString sUsuario;
  QString sUsuarioCaixa;
  QString sLoginUsuario;
  QString sInfoDevSistema1;
  QString sInfoDevSistema2;
  QString sSiteDevSistema;
  QString sSoftwareHouse;
  bool bSalvaLayoutCons = false;
  bool bFiltroCreate = false;
  bool bUsaEntregaParcialMat = false;
  bool bUsaControleEstoque = false;
  bool bQualidade = false;
  int iMaterial = 0;
  double dEstoque = 0;
  double dReserva = 0;
  QString sFoneCliente;
  int iIDCaixa = 0;
  QDateTime dCaixaDataAbertura;
  QDateTime dCaixaHoraAbertura;
  int MailPort = 0;
  QString MailHost;
  QString MailUsername;
  QString MailPassword;
  QString dTEF_REQ;
  QString dTEF_REP;
  QString dTEF_VIAS;
  qint16 dTEF_TIPO = 0;
};

extern Projeto SessaoAtual;
