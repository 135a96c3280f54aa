#include "common/TestBank.h"

#include "bank/domain/Schema.h"
#include "bank/engine/Database.h"
#include "bank/files/BankSettings.h"

#include <QDir>
#include <QFile>

TestBank::TestBank()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QFile ini(m_dir.path() + QStringLiteral("/data/bank.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[General]\npassword=" + key() + "\n");
    ini.close();

    bank::Database db;
    db.open(bankPath(), key(), bank::Database::OpenMode::Create);
    bank::Schema::createFixedTables(db);
    db.execScript(QStringLiteral(R"SQL(
INSERT INTO tab_kmmc (C1,C1_1,C2,C3,C4,D1,D2,C6,C7,bh) VALUES
  ('0','全部','全部科目',4,0,0,0,'0',NULL,1),
  ('01','科目一提示','科目一',3,0,0,0,'0',NULL,2),
  ('0101','第一章提示','第一章',3,0,0,0,'0','0',3),
  ('010101','第一节提示','第一节',2,0,0,0,'0',NULL,4),
  ('010102','第二节提示','第二节',1,0,0,0,'0',NULL,5),
  ('02','科目二提示','科目二',1,0,0,0,'0',NULL,6),
  ('020101','科目二第一节','第一节',1,0,0,0,'0',NULL,7);
INSERT INTO tab_fgmc (id,n,bh,q,q1,q2,q4) VALUES
  ('01','安全',1,0,0,0,0), ('010101','责任制',2,0,0,0,0), ('02','合同',3,0,0,0,0), ('020101','订立',4,0,0,0,0);
INSERT INTO tab_rule (ftid,id,sn,n,q,q1,q2,q4) VALUES
  ('01010100001','010101','责任制的内容  ',NULL,1,0,0,0),
  ('01010100002','010101','责任制的考核',NULL,1,0,0,0),
  ('02010100001','020101','要约与承诺',NULL,1,0,0,0);
INSERT INTO tab_answ (a1,a2,a2_1,k3,k4,a10,a13,f1,xx,ecount) VALUES
  ('Q1','A',4,'01010100001','01010100002','010101',61,0,1,0),
  ('Q2','ABD',5,NULL,NULL,'010101',65,0,2,0),
  ('Q3','C',4,'02010100001',NULL,'010102',61,0,1,0);
INSERT INTO tab_answ (a1,a2,a2_1,a10,a13,f1,xx) VALUES ('Q4','B',4,'020101',61,NULL,1);
INSERT INTO tab_tx1 (A1,B1,B2,B3,time) VALUES (61,'单项选择题',40,1,1),(65,'多项选择题',20,2,1.5),(66,'案例分析题',5,2.5,2);
INSERT INTO tab_plan (PlanMark,PlanAmount,PlanTime,ExamDate,LeastMark,ExamTime) VALUES (0,50,60,'2027-06-01',50,7200);
INSERT INTO tab_sj (sjbs,cpbs) VALUES ('BASE','TEST');
)SQL"));
}

TestBank::~TestBank() = default;

QString TestBank::bankPath() const
{
    return appPath() + QLatin1String(bank::kBankFile);
}

std::unique_ptr<bank::Database> TestBank::openDirect() const
{
    auto db = std::make_unique<bank::Database>();
    db->open(bankPath(), key());
    return db;
}

QVariant TestBank::scalar(const QString &sql) const
{
    return openDirect()->scalar(sql);
}
