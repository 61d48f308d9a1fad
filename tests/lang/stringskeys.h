#pragma once
// The keys of section Strings that the client looks up.

inline const char* const kStringsKeys[] = {
    "Msg.CategoryNameRequired", "Msg.UserGuideNotFound", "Msg.NotANumber",
    "Msg.NotAWholeNumber", "Msg.NotADate", "Msg.NameNotInList", "Msg.NoRightToChange",
    "Msg.NotAWebAddress", "Msg.ChangedMeanwhile", "Msg.CancelToReread", "Msg.NothingToSave",
    "Msg.FinishEditFirst", "Msg.CloseWithoutSaving", "Msg.PasswordNotSaved", "Label.Name", "Label.Author",
    "Label.Version", "Type.All", "Type.Contract", "Type.License", "Search.Name",
    "Search.StartDate", "Search.ExpireDate", "Search.DaysLeft", "Search.Description",
    "Search.ResponsiblePerson", "Search.Category", "Search.ContractNumber",
    "Search.ContractorName", "Search.Department", "Button.CreateNew", "Button.Clone",
    "Button.Edit", "Button.Save", "Button.Find", "Button.Delete", "Button.ReturnAll",
    "Button.Cancel"};
