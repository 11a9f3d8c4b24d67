/*
 * Holds one contact, task or appointment as plain values: the codec's parsers fill them from a
 * reply and the sync copies them into local items. The Oid ties a record to its local counterpart.
 */
#pragma once

#include "DateTimeUtils.h"

#include <QList>
#include <QString>

// The device's records as the mobile sync reads them from a reply.
struct TWMContact
{
    qint32 Oid = 0;
    // An empty birthday stays 0, while an empty anniversary becomes the device's "no date"; test
    // both with WMRecordCodec::isDeviceDate() rather than against 0.
    TDateTime Birthday = 0;
    TDateTime Anniversary = 0;
    // The 48 text keys of a device contact, in the device's order.
    QString BusinessFaxNumber, CompanyName, Department, Email1address, MobileTelephonenumber, Officelocation,
        PagerNumber, BusinessTelephoneNumber, JobTitle, HomeTelephoneNumber, Email2Address, Spouse, Email3Address,
        Home2TelephoneNumber, HomeFaxNumber, CarTelephoneNumber, AssistantName, AssistantTelephoneNumber, Children,
        Categories, WebPage, Business2TelephoneNumber, Title, FirstName, MiddleName, LastName, Suffix,
        HomeAddressStreet, HomeAddressCity, HomeAddressState, HomeAddressPostalCode, HomeAddressCountry,
        OtherAddressStreet, OtherAddressCity, OtherAddressState, OtherAddressPostalCode, OtherAddressCountry,
        BusinessAddressStreet, BusinessAddressCity, BusinessAddressState, BusinessAddressPostalCode,
        BusinessAddressCountry, RadioTelephoneNumber, FileAs, Body, YomiCompanyName, YomiFirstName, YomiLastName;
};
using TDynWMContact = QList<TWMContact>;

struct TWMTask
{
    qint32 Oid = 0;
    QString subject;
    QString category;
    // After parsing, a date the device left empty holds its "no date" value, not this 0.
    TDateTime startdate = 0;
    TDateTime duedate = 0;
    TDateTime datecompleted = 0;
    int importance = 0;
    bool complete = false;
    QString body;
};
using TDynWMTask = QList<TWMTask>;

struct TWMAppointment
{
    qint32 Oid = 0;
    QString subject;
    QString location;
    QString category;
    // As with tasks, an empty start or end is read as "no date", so comparing it with 0 does not
    // show whether it is set.
    TDateTime start = 0;
    // -1 when the reply gives none (the device never does).
    int duration = -1;
    TDateTime end = 0;
    bool alldayevent = false;
    QString body;
};
using TDynWMAppointment = QList<TWMAppointment>;
