/*
 * Builds NF-e XML as text, has xmlsec1 sign it, writes it to the temporary folder and hands the
 * file to the importer. ItemXml and NotaXml hold the values a test may vary; Texto joins them,
 * TextoAssinado adds the signature, and Escreve applies the edits last, so they reach the file
 * after the signature was computed. Carrega chains these steps and returns the loaded importer.
 * The rows the note is matched against come from SetUp and, for the issuer, from
 * CadastraFornecedor, which has to run before Carrega to have an effect.
 */
#pragma once
// A company addressed by the supplier's notes (CNPJ 11.111.111/0001-11), ANA
// (user 5) holding the NF-e right, a unit, an active category 1, a default
// payables account, and NF-e files the test writes from a few parameters,
// signed over infNFe with the supplier's test certificate (xmlsec1).
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "LancamentoFixture.h"
#include "certificados_teste.h"
#include "uRegrasImportacaoNFe.h"

// One item of a note.
struct ItemXml {
  // Numbers are kept as text so that a test controls the exact digits in the file. Nothing
  // recomputes them: the default 2.0000 x 60.00 = 120.00 agrees, but changing qCom alone leaves
  // vProd at 120.00.
  std::string cProd = "A1", cEAN = "7891234567895", xProd = "CERVEJA LATA 350ML", uCom = "CX";
  // The four values left empty here make Texto omit their elements altogether instead of writing a
  // zero.
  std::string qCom = "2.0000", vUnCom = "60.00", vProd = "120.00", vDesc, vFrete, vOutro, vSeg;
  // A raw XML fragment placed as it stands inside <ICMS>, so it must be well formed and bring its
  // own group element.
  std::string icms = "<ICMS60><orig>0</orig><CST>60</CST></ICMS60>";
  std::string cfop = "5405", vIPI, vICMSST;
};

// A note: normal regime by default, processed (nfeProc).
struct NotaXml {
  std::string crt = "3", emitCNPJ = "22333444000155", xFant = "DISTRIB", destCNPJ = "11111111000111";
  std::string nNF = "4321", serie = "1", dhEmi = "2025-03-10T10:00:00-03:00", natOp = "COMPRA PARA REVENDA";
  // The key is a literal that already contains the default issuer CNPJ and note number. Changing
  // emitCNPJ, serie or nNF does not update it, so a test that needs them to agree must set the key
  // too.
  std::string chave = "35250322333444000155550010000043211000043212";
  std::vector<ItemXml> itens{ItemXml{}};
  // Holds the <vol> block as well as the carrier, so emptying it removes both. modFrete is written
  // separately and stays.
  std::string modFrete = "0", transporta =
      "<transporta><CNPJ>33444555000166</CNPJ><xNome>TRANSPORTES LTDA</xNome><IE>987654</IE>"
      "<xEnder>AV B, 20</xEnder><xMun>Campinas</xMun><UF>SP</UF></transporta>"
      "<vol><qVol>2</qVol><esp>CAIXA</esp><marca>MX</marca><nVol>7</nVol><pesoL>10.500</pesoL>"
      "<pesoB>11.250</pesoB></vol>";
  std::string refs = "<NFref><refNFe>35250111111111000111550010000000011000000010</refNFe></NFref>"
                     "<NFref><refECF><mod>2D</mod><nECF>3</nECF><nCOO>123</nCOO></refECF></NFref>";
  // The two instalments add up to the invoice, 60.00 + 67.50 = 127.50, which is also the fixed vNF
  // in Texto.
  std::string cobr = "<cobr><fat><nFat>4321</nFat><vOrig>127.50</vOrig><vLiq>127.50</vLiq></fat>"
                     "<dup><nDup>001</nDup><dVenc>2025-04-10</dVenc><vDup>60.00</vDup></dup>"
                     "<dup><nDup>002</nDup><dVenc>2025-05-10</dVenc><vDup>67.50</vDup></dup></cobr>";
  // When off, the root is the bare NFe without a protocol, and cStatProt and chaveProt have no
  // effect.
  bool processada = true;
  bool assinada = true;
  std::string tpAmb = "1";
  // The protocol's status and key (empty: the note's own).
  std::string cStatProt = "100", chaveProt;
  // Edits made to the file after it was signed: (text, replacement).
  std::vector<std::pair<std::string, std::string>> alteracoes;
  std::string prologo;  // text before the root element (a DOCTYPE)
  std::string xNome = "DISTRIBUIDORA DE BEBIDAS SA";

  // Values are joined without XML escaping, so a text with "&" or "<" must be passed already
  // escaped. The totals are constants that do not follow `itens`: 120.00 - 2.00 + 1.00 (vST) +
  // 3.00 + 1.00 + 4.00 + 0.50 = 127.50.
  std::string Texto() const {
    std::string det;
    int n = 0;
    for (const ItemXml& i : itens) {
      // nItem counts from 1. The taxable unit, quantity and price repeat the commercial ones. PIS
      // and COFINS amounts are fixed and match their rates only for a vProd of 120.00: 1.65% gives
      // 1.98 and 7.60% gives 9.12.
      det += "<det nItem=\"" + std::to_string(++n) + "\"><prod><cProd>" + i.cProd + "</cProd><cEAN>" + i.cEAN +
             "</cEAN><xProd>" + i.xProd + "</xProd><NCM>22030000</NCM><CEST>0302100</CEST><CFOP>" + i.cfop +
             "</CFOP><uCom>" + i.uCom + "</uCom><qCom>" + i.qCom + "</qCom><vUnCom>" + i.vUnCom +
             "</vUnCom><vProd>" + i.vProd + "</vProd><cEANTrib>" + i.cEAN + "</cEANTrib><uTrib>" + i.uCom +
             "</uTrib><qTrib>" + i.qCom + "</qTrib><vUnTrib>" + i.vUnCom + "</vUnTrib>" +
             (i.vFrete.empty() ? "" : "<vFrete>" + i.vFrete + "</vFrete>") +
             (i.vSeg.empty() ? "" : "<vSeg>" + i.vSeg + "</vSeg>") +
             (i.vDesc.empty() ? "" : "<vDesc>" + i.vDesc + "</vDesc>") +
             (i.vOutro.empty() ? "" : "<vOutro>" + i.vOutro + "</vOutro>") +
             "<indTot>1</indTot></prod><imposto><ICMS>" + i.icms + "</ICMS>" +
             (i.vIPI.empty() ? "" : "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>" + i.vProd +
                                        "</vBC><pIPI>10.00</pIPI><vIPI>" + i.vIPI + "</vIPI></IPITrib></IPI>") +
             "<PIS><PISAliq><CST>01</CST><vBC>" + i.vProd +
             "</vBC><pPIS>1.65</pPIS><vPIS>1.98</vPIS></PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>" +
             i.vProd + "</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>9.12</vCOFINS></COFINSAliq></COFINS></imposto>"
             "<infAdProd>LOTE 9</infAdProd></det>";
    }
    // The Id is "NFe" plus the key, the same string the signature's reference URI points to; if
    // the two differ, the signer finds nothing to sign.
    const std::string nfe =
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe" + chave +
        "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>00004321</cNF><natOp>" + natOp +
        "</natOp><mod>55</mod><serie>" + serie + "</serie><nNF>" + nNF + "</nNF><dhEmi>" + dhEmi +
        "</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis>"
        "<cDV>0</cDV><tpAmb>" + tpAmb + "</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>9</indPres>"
        "<procEmi>0</procEmi><verProc>1.0</verProc>" + refs +
        "</ide><emit><CNPJ>" + emitCNPJ + "</CNPJ><xNome>" + xNome + "</xNome><xFant>" + xFant +
        "</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xCpl>GALPAO 2</xCpl><xBairro>CENTRO</xBairro>"
        "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01310100</CEP><cPais>1058</cPais>"
        "<xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit><IE>123456789111</IE><CRT>" + crt +
        "</CRT></emit><dest><CNPJ>" + destCNPJ + "</CNPJ><xNome>RESTAURANTE</xNome><indIEDest>9</indIEDest></dest>" +
        det +
        "<total><ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
        "<vBCST>5.00</vBCST><vST>1.00</vST><vFCPST>0</vFCPST><vFCPSTRet>0</vFCPSTRet><vProd>120.00</vProd>"
        "<vFrete>3.00</vFrete><vSeg>1.00</vSeg><vDesc>2.00</vDesc><vII>0</vII><vIPI>4.00</vIPI>"
        "<vIPIDevol>0</vIPIDevol><vPIS>1.98</vPIS><vCOFINS>9.12</vCOFINS><vOutro>0.50</vOutro>"
        "<vNF>127.50</vNF></ICMSTot></total><transp><modFrete>" + modFrete + "</modFrete>" + transporta +
        "</transp>" + cobr +
        "<pag><detPag><tPag>15</tPag><vPag>127.50</vPag></detPag></pag>"
        "<infAdic><infCpl>PEDIDO 77</infCpl></infAdic></infNFe></NFe>";
    // The protocol repeats tpAmb and, unless chaveProt is set, the note's key; setting chaveProt
    // yields a protocol that belongs to another note.
    const std::string corpo =
        processada ? "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + nfe +
                         "<protNFe versao=\"4.00\"><infProt><tpAmb>" + tpAmb + "</tpAmb><chNFe>" +
                         (chaveProt.empty() ? chave : chaveProt) + "</chNFe><nProt>135250000000001</nProt><cStat>" +
                         cStatProt + "</cStat></infProt></protNFe></nfeProc>"
                   : nfe;
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prologo + corpo;
  }
  // The text signed over infNFe with the supplier's certificate (xmlsec1,
  // working files in `pasta`); the text as it stands when `assinada` is off.
  std::string TextoAssinado(const std::string& pasta) const;
  // The signature template xmlsec1 fills: RSA-SHA1 over infNFe, enveloped,
  // with the signer's certificate.
  static std::string kModeloAssinatura(const std::string& chave) {
    // DigestValue, SignatureValue and X509Data are left empty on purpose: xmlsec1 fills them in
    // when it signs.
    return "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><CanonicalizationMethod "
           "Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/><SignatureMethod "
           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/><Reference URI=\"#NFe" + chave +
           "\"><Transforms><Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
           "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms><DigestMethod "
           "Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/><DigestValue></DigestValue></Reference>"
           "</SignedInfo><SignatureValue></SignatureValue><KeyInfo><X509Data/></KeyInfo></Signature>";
  }
};

// The supplier's certificate (CNPJ 22.333.444/0001-55).
inline const teste::CertificadoTeste& CertificadoFornecedor() {
  // The CNPJ in the subject and in the alternative name equals the default emitCNPJ. A note given
  // another emitCNPJ is still signed with this certificate, which makes signer and issuer differ.
  return teste::AutoridadeTeste::Comum().Emitir(
      {"fornecedor", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=DISTRIBUIDORA DE BEBIDAS SA:22333444000155",
       teste::SanCNPJ("22333444000155")});
}

// Defined outside the struct because it uses CertificadoFornecedor, which is declared after it.
inline std::string NotaXml::TextoAssinado(const std::string& pasta) const {
  std::string texto = Texto();
  if (!assinada) return texto;
  // The signature goes in just before </NFe>, as a sibling after infNFe and outside the signed
  // element. Searching from the end skips whatever `prologo` may contain.
  texto.insert(texto.rfind("</NFe>"), kModeloAssinatura(chave));
  const std::string modelo = pasta + "/assinar-modelo.xml", alvo = pasta + "/assinar-saida.xml";
  // The temporary stream is closed at the end of this statement, so the template is completely on
  // disk before xmlsec1 reads it.
  std::ofstream(modelo, std::ios::binary) << texto;
  const teste::CertificadoTeste& c = CertificadoFornecedor();
  // The file has no DTD, so --id-attr must declare Id as the identifier of infNFe or the reference
  // "#NFe..." would not resolve. Paths are wrapped in single quotes and so must not contain one.
  const std::string cmd = "xmlsec1 --sign --privkey-pem '" + c.chave + "," + c.pem +
                          "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe --output '" + alvo + "' '" +
                          modelo + "' >/dev/null 2>&1";
  // An EXPECT is used since ASSERT cannot return from a function with a value. After a failure the
  // run goes on, and a missing output file gives an empty text.
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(alvo, std::ios::binary);
  texto.assign(std::istreambuf_iterator<char>(f), {});
  std::filesystem::remove(modelo);
  std::filesystem::remove(alvo);
  return texto;
}

class ImportacaoFixture : public LancamentoFixture {
 protected:
  void SetUp() override {
    LancamentoFixture::SetUp();
    // The CNPJ is stored with punctuation while the XML carries digits only. Moving the sequence
    // to 100 makes the next generated note id 101, clear of note 1, which was inserted with an
    // explicit id.
    tdb.Exec(
        "update empresas set emp_004 = '11.111.111/0001-11' where emp_001 = 1;"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'OUTRA');"
        "update categoria set sit_001 = 3 where cat_001 = 2;"
        "select setval(pg_get_serial_sequence('nota_entrada', 'id_nota_entrada'), 100);");
  }
  QString Escreve(const NotaXml& n, const QString& nome = QStringLiteral("nota.xml")) {
    const QString arquivo = QDir(pasta.path()).filePath(nome);
    std::string texto = n.TextoAssinado(pasta.path().toStdString());
    // Edits run in order, each on the result of the one before, and replace only the first
    // occurrence. A text that is not found fails the test, so an edit cannot silently do nothing.
    for (const auto& [de, para] : n.alteracoes) {
      const std::size_t p = texto.find(de);
      EXPECT_NE(p, std::string::npos) << de;
      if (p != std::string::npos) texto.replace(p, de.size(), para);
    }
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray::fromStdString(texto));
    return arquivo;
  }
  // The note read and matched.
  TImportacaoNFe Carrega(const NotaXml& n, QSqlDatabase conexao = {}) {
    // Company 1 and user 5 are the ones the base fixtures insert. Without a valid `conexao` the
    // fixture's own connection is used; passing one lets a test import over a second connection.
    TImportacaoNFe imp(conexao.isValid() ? conexao : db, 1, 5);
    imp.CarregaArquivo(Escreve(n));
    return imp;
  }
  // A supplier row for the note's issuer (id 7).
  void CadastraFornecedor(const char* cnpj = "22333444000155") {
    // The default equals the default emitCNPJ. SetUp does not call this, and supplier 1 has no
    // CNPJ, so without it no supplier row carries the issuer's number.
    tdb.Exec(std::string("insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, cnpj,"
                         " id_usuario_cadastro) values (7, 1, 'DISTRIB', 'DISTRIBUIDORA', '") +
             cnpj + "', 5)");
  }
};
